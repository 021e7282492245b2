#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

typedef struct sqlite3 sqlite3;

namespace hokm::store {

// Waits for a lock another connection holds with short sleeps, for at most `limitMs`: a frame
// loop that waits a few milliseconds must not oversleep by tens.
void SetShortBusyWait(sqlite3* db, int limitMs);

// How far the log grows, in frames (a 4 KiB page each), before the worker acts on it.
struct CheckpointSizes {
  int copyFrames = 16384;     // a copy every 64 MiB of log, each synced before and after
  int restartFrames = 65536;  // a log this long (256 MiB) starts over at its next copy
};

// Copies the write-ahead log back into the database file on a thread of its own, so that the
// syncs a copy takes never stall the loop that commits. The thread has its own connection to
// the file and touches nothing else. Every few MiB of log the worker copies what the log holds
// while the writer goes on; once the log is long it also makes the log start over, which holds
// the writer off while the last frames are copied.
class SqliteCheckpointer {
 public:
  // Opens the worker's connection on an existing WAL database; `fullSync` matches the store's
  // synchronous mode. Null, with the reason, when the file cannot be opened.
  static std::unique_ptr<SqliteCheckpointer> Start(const std::string& path, bool fullSync,
                                                   CheckpointSizes sizes, std::string* error);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  // Called by the writer after each commit with the log's length in frames; cheap. Wakes the
  // worker when the log has grown enough since the last copy was asked for.
  void NoteCommit(int logFrames);
  // The reason the last copy failed, once; empty when none did since the last call.
  std::string TakeError();

 private:
  SqliteCheckpointer(sqlite3* db, CheckpointSizes sizes);
  void Run();
  std::string Checkpoint();
  // One copy of what the log holds, leaving in copiedFrames_ how many of its frames are copied.
  bool Copy();
  std::string SyncDatabase();

  const CheckpointSizes sizes_;
  std::atomic<int> logFrames_{0};
  int askedAt_ = 0;       // writer's thread only: the log's length when a copy was last asked for
  sqlite3* db_;           // used by the worker only, after Start
  int copiedFrames_ = 0;  // likewise
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  std::string error_;
  std::thread worker_;
};

}  // namespace hokm::store
