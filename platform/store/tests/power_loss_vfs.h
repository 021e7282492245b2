#pragma once
// A SQLite file system for tests that simulates a power cut. Everything passes to the real file
// system, which also keeps, for the database, its log and its journals, what each write since the
// file's last sync replaced. At a chosen call (the cut) the machine "stops": that call and every
// later write, truncation, sync or deletion fail as on a dead disk. LoseUnsyncedWrites then
// puts back what every unsynced write replaced, so that each file holds exactly what its last
// sync made durable: what a disk that lost its cache on the power cut would hold.
// The default file system for the life of the object.
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/store/tests/test_vfs.h"

namespace hokm::store::testing {

class PowerLoss {
 public:
  enum class FileKind { kDatabase, kLog, kOther };
  enum class Call { kWrite, kTruncate, kSync };
  // A file call as the cut sees it: `offset` is a write's, or a truncation's new size.
  struct Event {
    FileKind file;
    Call call;
    sqlite3_int64 offset;
  };
  // Says whether the power fails just before this call; asked from every thread that writes,
  // under the file system's lock, until it says yes once.
  using CutPoint = std::function<bool(const Event&)>;

  PowerLoss();
  PowerLoss(const PowerLoss&) = delete;
  PowerLoss& operator=(const PowerLoss&) = delete;

  // From now on every call is offered to `cut`.
  void Arm(CutPoint cut);
  bool Cut() const { return cut_.load(); }

  // The caller's count of acknowledged writes, read at the start of every sync of a log: a
  // value read there was acknowledged before the sync began, so it is durable once the sync
  // completes. Durable() is the highest such value of a completed sync.
  std::atomic<long long> acknowledged{0};
  long long Durable() const { return durable_.load(); }

  // Once every connection is closed: every file back to what its last sync left on disk.
  void LoseUnsyncedWrites();

 private:
  struct Undo {
    sqlite3_int64 offset;
    std::string bytes;
  };
  // What the disk holds of a file beyond the page cache: its size at the last sync, and what
  // each write since then replaced, oldest first.
  struct History {
    sqlite3_int64 syncedSize = 0;
    std::vector<Undo> undo;
  };
  struct File {
    LayeredFile layer;  // the real file follows this struct
    PowerLoss* owner;
    FileKind kind;
    History* history;  // null for files a power cut does not concern (temporary ones)
  };

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                  int* outFlags);
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
  // Whether a call may go ahead: false once the power has failed, at this call or before.
  bool Proceed(const Event& event);
  // Keeps what the file holds in [from, to) for the undo, before a call changes it.
  void SaveBefore(File* file, sqlite3_int64 from, sqlite3_int64 to);
  int Write(File* file, const void* data, int amount, sqlite3_int64 at);
  int Truncate(File* file, sqlite3_int64 size);
  int Sync(File* file, int flags);

  DefaultVfsOverride override_;
  sqlite3_io_methods methods_{};
  std::mutex mutex_;  // serialises every call that changes a file, with its bookkeeping
  CutPoint cutPoint_;
  std::atomic<bool> cut_{false};
  std::atomic<long long> durable_{0};
  std::map<std::string, History> histories_;
};

}  // namespace hokm::store::testing
