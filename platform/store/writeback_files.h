#pragma once
#include <string>

namespace hokm::store {

// Writeback control over a SQLite database file and its write-ahead log that SQLite itself does
// not offer, opened by path beside SQLite's own handles. Every call is only a head start for the
// syncs SQLite does anyway (which report their own errors), so failures are ignored; off Linux
// the calls do nothing.
class WritebackFiles {
 public:
  explicit WritebackFiles(const std::string& databasePath);
  ~WritebackFiles();
  WritebackFiles(const WritebackFiles&) = delete;
  WritebackFiles& operator=(const WritebackFiles&) = delete;

  // Writes the log back up to `toBytes`, but for its last page (where the next commit writes),
  // and waits for it, so that a sync of the log that follows has little left to write.
  // `toBytes` is how far the log's current frames reach; a log that started over reuses its
  // file from the beginning, and what lies past them is the writer's next place to write.
  // `fromBytes` is the `toBytes` of an earlier call on the same log (0 for none): only what that
  // call left is written.
  void FlushLog(long long fromBytes, long long toBytes);
  // Starts writing back the database file without waiting for it.
  void StartDatabaseWriteback();
  // Writes back what is left of the database file and waits for it, without the device flush
  // of a sync: the disk is then idle for the next sync of the log.
  void FinishDatabaseWriteback();
  // Waits until the database file's data is on disk.
  void SyncDatabase();

 private:
  std::string logPath_;
  int log_ = -1;
  int database_ = -1;
};

}  // namespace hokm::store
