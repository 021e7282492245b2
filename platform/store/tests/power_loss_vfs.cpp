/*
 * Stands between SQLite and the real file system and decides, call by call, whether a change may
 * go through. Open attaches an undo history to a database, log or journal and points the file at
 * the shared method table. Write, Truncate and Sync then each take the mutex, ask Proceed first,
 * and forward to the real file; the first two save the old bytes before forwarding, and a
 * successful Sync discards them. LoseUnsyncedWrites works from what is left in those histories.
 */
#include "platform/store/tests/power_loss_vfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace hokm::store::testing {

PowerLoss::PowerLoss() : override_("power-loss", sizeof(File), this, Open) {
  override_.vfs().xDelete = Delete;
  // Fills the whole table with forwarding calls first; the assignments below must come after it or
  // they would be overwritten.
  ForwardToRealFile(methods_);
  methods_.xClose = CloseLayered;
  methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 at) {
    File* file = reinterpret_cast<File*>(f);
    return file->owner->Write(file, data, amount, at);
  };
  methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
    File* file = reinterpret_cast<File*>(f);
    return file->owner->Truncate(file, size);
  };
  methods_.xSync = [](sqlite3_file* f, int flags) {
    File* file = reinterpret_cast<File*>(f);
    return file->owner->Sync(file, flags);
  };
}

void PowerLoss::Arm(CutPoint cut) {
  std::lock_guard lock(mutex_);
  cutPoint_ = std::move(cut);
}

int PowerLoss::Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                    int* outFlags) {
  auto* owner = static_cast<PowerLoss*>(vfs->pAppData);
  File* file = reinterpret_cast<File*>(out);
  const int rc = owner->override_.OpenBeneath(name, out, sizeof(File), flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  file->owner = owner;
  file->kind = (flags & SQLITE_OPEN_MAIN_DB) ? FileKind::kDatabase
               : (flags & SQLITE_OPEN_WAL)   ? FileKind::kLog
                                             : FileKind::kOther;
  if (name != nullptr && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL |
                                   SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL))) {
    std::lock_guard lock(owner->mutex_);
    // Keyed by name, so connections to the same file share one history and their writes are undone
    // in true order. Adding entries to a std::map does not move the others, so the pointers kept
    // in open files stay valid.
    auto [it, fresh] = owner->histories_.try_emplace(name);
    if (fresh) {
      // What is there when a file is first opened counts as on disk: the test starts afresh.
      sqlite3_int64 size = 0;
      file->layer.real->pMethods->xFileSize(file->layer.real, &size);
      it->second.syncedSize = size;
    }
    file->history = &it->second;
  }
  // Set only after the real open succeeded: SQLite calls xClose on a file whose pMethods is set,
  // even when its open failed.
  file->layer.base.pMethods = &owner->methods_;
  return SQLITE_OK;
}

int PowerLoss::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  auto* owner = static_cast<PowerLoss*>(vfs->pAppData);
  std::lock_guard lock(owner->mutex_);
  if (owner->cut_) return SQLITE_IOERR_DELETE;
  // A deletion is taken as durable at once: SQLite deletes only what it no longer needs.
  owner->histories_.erase(name);
  sqlite3_vfs* real = owner->override_.real();
  return real->xDelete(real, name, syncDir);
}

// Call with mutex_ held, once per file call and before any change: a cut point may count the
// events it sees.
bool PowerLoss::Proceed(const Event& event) {
  if (cut_) return false;
  if (cutPoint_ && cutPoint_(event)) {
    cut_ = true;
    return false;
  }
  return true;
}

void PowerLoss::SaveBefore(File* file, sqlite3_int64 from, sqlite3_int64 to) {
  if (file->history == nullptr) return;
  sqlite3_file* real = file->layer.real;
  sqlite3_int64 size = 0;
  real->pMethods->xFileSize(real, &size);
  // Bytes past the end have no old content to save. For a 4096-byte write at 8192 in a file of
  // 10240 bytes, only the 2048 existing bytes are kept.
  to = std::min(to, size);
  if (from >= to) return;
  std::string bytes(static_cast<std::size_t>(to - from), '\0');
  real->pMethods->xRead(real, bytes.data(), static_cast<int>(bytes.size()), from);
  file->history->undo.push_back({from, std::move(bytes)});
}

int PowerLoss::Write(File* file, const void* data, int amount, sqlite3_int64 at) {
  std::lock_guard lock(mutex_);
  if (!Proceed({file->kind, Call::kWrite, at})) return SQLITE_IOERR_WRITE;
  SaveBefore(file, at, at + amount);
  sqlite3_file* real = file->layer.real;
  return real->pMethods->xWrite(real, data, amount, at);
}

int PowerLoss::Truncate(File* file, sqlite3_int64 size) {
  std::lock_guard lock(mutex_);
  if (!Proceed({file->kind, Call::kTruncate, size})) return SQLITE_IOERR_TRUNCATE;
  SaveBefore(file, size, std::numeric_limits<sqlite3_int64>::max());
  sqlite3_file* real = file->layer.real;
  return real->pMethods->xTruncate(real, size);
}

int PowerLoss::Sync(File* file, int flags) {
  std::lock_guard lock(mutex_);
  if (!Proceed({file->kind, Call::kSync, 0})) return SQLITE_IOERR_FSYNC;
  const long long acknowledgedBefore = acknowledged.load();
  sqlite3_file* real = file->layer.real;
  const int rc = real->pMethods->xSync(real, flags);
  if (rc != SQLITE_OK || file->history == nullptr) return rc;
  // Reached only after a successful sync; a failed one leaves the undo list, so its writes still
  // count as unsynced.
  file->history->undo.clear();
  real->pMethods->xFileSize(real, &file->history->syncedSize);
  if (file->kind == FileKind::kLog) {
    durable_ = std::max(durable_.load(), acknowledgedBefore);
  }
  return rc;
}

void PowerLoss::LoseUnsyncedWrites() {
  std::lock_guard lock(mutex_);
  for (auto& [path, history] : histories_) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    // Newest first, because writes can overlap: if A became B and then C, the list holds A, B, and
    // going backwards ends on A.
    for (auto undo = history.undo.rbegin(); undo != history.undo.rend(); ++undo) {
      ::pwrite(fd, undo->bytes.data(), undo->bytes.size(), undo->offset);
    }
    // Comes after the undo writes, which may themselves extend the file past its synced size.
    if (::ftruncate(fd, history.syncedSize) != 0) {
      // The test then finds the file longer than it should be, and says so.
    }
    ::close(fd);
    history.undo.clear();
  }
}

}  // namespace hokm::store::testing
