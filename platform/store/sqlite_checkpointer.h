#pragma once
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

// Copies the write-ahead log back into the database file on a thread of its own, so that the
// syncs this takes never stall the loop that writes. The thread has its own connection to the
// file and touches nothing else; the loop asks for a checkpoint and reads back the last error.
//
// A checkpoint copies the log as it is while the loop keeps committing. The log starts over
// from its beginning at the first commit after a complete copy, which a loop that ever pauses
// provides. Under steady load it does not, so once the log is long the worker also copies the
// frames committed meanwhile, holding off writers for that copy and its syncs.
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
  // The reason the last checkpoint failed, once; empty when none did since the last call.
  std::string TakeError();
  // How many checkpoints completed (both steps).
  int completed();

 private:
  explicit SqliteCheckpointer(sqlite3* db);
  void Run();
  std::string Checkpoint();

  sqlite3* db_;  // used by the worker only, after Start
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool running_ = false;
  bool stop_ = false;
  int completed_ = 0;
  std::string error_;
  std::thread worker_;
};

}  // namespace hokm::store
