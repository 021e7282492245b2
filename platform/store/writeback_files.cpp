#include "platform/store/writeback_files.h"

#include <algorithm>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hokm::store {

#ifdef __linux__

WritebackFiles::WritebackFiles(const std::string& databasePath)
    : logPath_(databasePath + "-wal"),
      database_(::open(databasePath.c_str(), O_RDONLY | O_CLOEXEC)) {}

WritebackFiles::~WritebackFiles() {
  if (log_ >= 0) ::close(log_);
  if (database_ >= 0) ::close(database_);
}

void WritebackFiles::FlushLog(long long fromBytes, long long toBytes) {
  const off_t page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
  // Where the page holding the end of `bytes` begins: everything before it is complete.
  auto lastPage = [page](long long bytes) { return (static_cast<off_t>(bytes) / page - 1) * page; };
  const off_t start = std::max<off_t>(0, lastPage(fromBytes));
  const off_t end = lastPage(toBytes);
  if (end <= start) return;
  // Opened at first use, the log being made by the first commit, and kept: SQLite removes it
  // only when the store's own connection closes, after this worker has stopped.
  if (log_ < 0) log_ = ::open(logPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (log_ < 0) return;
  ::sync_file_range(
      log_, start, end - start,
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

void WritebackFiles::StartDatabaseWriteback() {
  if (database_ >= 0) ::sync_file_range(database_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void WritebackFiles::FinishDatabaseWriteback() {
  if (database_ >= 0) {
    ::sync_file_range(
        database_, 0, 0,
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  }
}

void WritebackFiles::SyncDatabase() {
  if (database_ >= 0) ::fdatasync(database_);
}

#else

WritebackFiles::WritebackFiles(const std::string&) {}
WritebackFiles::~WritebackFiles() = default;
void WritebackFiles::FlushLog(long long, long long) {}
void WritebackFiles::StartDatabaseWriteback() {}
void WritebackFiles::FinishDatabaseWriteback() {}
void WritebackFiles::SyncDatabase() {}

#endif

}  // namespace hokm::store
