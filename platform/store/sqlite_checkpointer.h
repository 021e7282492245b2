#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/store/writeback_files.h"

typedef struct sqlite3 sqlite3;

namespace hokm::store {

// Waits for a lock another connection holds with short sleeps, for at most `limitMs`: a frame
// loop that waits a few milliseconds must not oversleep by tens.
void SetShortBusyWait(sqlite3* db, int limitMs);

// Copies the write-ahead log back into the database file on a thread of its own, so that the
// syncs this takes never stall the loop that writes. The thread has its own connection to the
// file and touches nothing else; the loop asks for a checkpoint and reads back the last error.
//
// A checkpoint copies the log as it is while the loop keeps committing. The log starts over
// from its beginning at the first commit after a complete copy, which a loop that ever pauses
// provides. Under steady load it does not, so once the log is long the worker copies again and
// again until only a few milliseconds of commits are left, and then copies those while it holds
// the writers off. Everything the copies wrote is on disk before that step, so the step's own
// syncs are short; and the worker writes the log back itself ahead of SQLite's syncs of it, so
// that those syncs, which queue with everything else the disk is doing, have little to write.
class SqliteCheckpointer {
 public:
  // Opens the worker's connection on an existing WAL database; `fullSync` matches the store's
  // synchronous mode. Null, with the reason, when the file cannot be opened.
  static std::unique_ptr<SqliteCheckpointer> Start(const std::string& path, bool fullSync,
                                                   std::string* error);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  // Asks for a checkpoint; a request made while one runs is dropped, the log having been read
  // after it was written.
  void Request();
  // The writer's log length in frames after its latest commit; a cheap note made on every one.
  void NoteLogFrames(int frames) { logFrames_.store(frames, std::memory_order_relaxed); }
  // The reason the last checkpoint failed, once; empty when none did since the last call.
  std::string TakeError();

 private:
  SqliteCheckpointer(sqlite3* db, const std::string& path);
  void Run();
  std::string Checkpoint();
  void WriteBackLog();

  // How far the log's frames reach in its file, from the writer's latest note.
  long long LogBytes() const;

  std::atomic<int> logFrames_{0};
  int pageSize_ = 4096;
  sqlite3* db_;           // used by the worker only, after Start
  WritebackFiles files_;  // likewise
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool running_ = false;
  bool stop_ = false;
  std::string error_;
  std::thread worker_;
};

}  // namespace hokm::store
