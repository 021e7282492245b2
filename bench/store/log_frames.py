# How many write-ahead log frames (4 KiB pages) each table and index of a store's database has in
# its current log generation, for a server killed with SIGKILL (so that the log is left as it
# was). Works on copies; the store's files are not touched.
#
#   python3 bench/store/log_frames.py hokm-data/hokm.db
import collections, os, shutil, sqlite3, struct, sys, tempfile
db = sys.argv[1]
wal = db + "-wal"
data = open(wal, "rb").read()
page = struct.unpack(">I", data[8:12])[0]
salt = data[16:24]
frames = []
off = 32
while off + 24 + page <= len(data):
    pg, commit = struct.unpack(">II", data[off:off+8])
    if data[off+8:off+16] != salt: break
    frames.append((pg, commit))
    off += 24 + page
commits = sum(1 for f in frames if f[1])
work = tempfile.mkdtemp()
copy = os.path.join(work, "copy.db")
shutil.copy(db, copy)
shutil.copy(wal, copy + "-wal")
c = sqlite3.connect(copy)
names = dict(c.execute("select pageno, name from dbstat"))
accounts = c.execute('select count(*) from "UserAccounts"').fetchone()[0]
by = collections.Counter(names.get(pg, "?") for pg, _ in frames)
print("frames", len(frames), "commits", commits, "accounts", accounts)
for name, n in by.most_common():
    print(f"{name:40s} {n:8d}")
c.close()
shutil.rmtree(work)
