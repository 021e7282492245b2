#!/bin/bash
# Paced new-device sign-ins against forms of the server, interleaved: one run of each form in
# turn, a fresh database for every run, so that the machine's changing speed falls on every
# form alike. Prints one line per run: form, seconds, p50 and p99 in ms, sign-ins/s, time-outs,
# and how long a sync of 1 024 scattered 4 KiB pages took just before the round.
#
#   bench/store/interleaved_signins.sh SECONDS ROUNDS LOAD_TOOL NAME=SERVER[:ENV=VALUE] ...
#
# e.g. interleaved_signins.sh 10 8 build/bin/hokm-load today=/tmp/a/hokm-server new=build/bin/hokm-server
# Extra arguments for the load tool come from LOAD_ARGS (default: 1 000 clients at 5 000/s).
# NICE=-10 runs the server and the load tool at that priority, shielding both alike from
# builds that share the machine (root only).
set -euo pipefail
seconds=$1 rounds=$2 load=$(realpath "$3")
shift 3
port=${PORT:-21650}
args=${LOAD_ARGS:---clients 1000 --scenario signin --rate 5000}
work=$(mktemp -d /tmp/hokm-interleaved.XXXXXX)
trap 'rm -rf "$work"' EXIT

disk_ms() {
  python3 - "$work/disk" <<'PY'
import os, random, sys, time
path = sys.argv[1]
fd = os.open(path, os.O_RDWR | os.O_CREAT)
os.ftruncate(fd, 16 << 20)
os.fsync(fd)
page = os.urandom(4096)
for n in random.sample(range(4096), 1024):
    os.pwrite(fd, page, n * 4096)
start = time.monotonic()
os.fdatasync(fd)
print(f"{(time.monotonic() - start) * 1000:.1f}")
os.close(fd)
os.unlink(path)
PY
}

for ((round = 1; round <= rounds; ++round)); do
  disk=$(disk_ms)
  for form in "$@"; do
    name=${form%%=*} rest=${form#*=}
    server=$(realpath "${rest%%:*}") env=()
    [[ $rest == *:* ]] && env=("${rest#*:}")
    dir="$work/run" && rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && exec nice -n "${NICE:-0}" env "${env[@]}" "$server" --bind 127.0.0.1 --port "$port" >server.log 2>&1) &
    pid=$!
    for ((i = 0; i < 100; ++i)); do
      ss -Hlun "sport = :$port" | grep -q . && break
      sleep 0.05
    done
    out=$(nice -n "${NICE:-0}" "$load" --server 127.0.0.1:"$port" --seconds "$seconds" $args)
    kill "$pid" && wait "$pid" || true
    python3 -c '
import json, sys
r = json.loads(sys.argv[1])
op = next(iter(r["ops"].values()))
print("%s %ss p50 %.1f p99 %.1f rps %.0f timeouts %d disk %s" % (sys.argv[2], sys.argv[3],
      op["p50_ms"], op["p99_ms"], r["total_rps"], r["timeouts"], sys.argv[4]))
' "$out" "$name" "$seconds" "$disk"
  done
done
