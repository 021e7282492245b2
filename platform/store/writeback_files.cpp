#include "platform/store/writeback_files.h"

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
  if (database_ >= 0) ::close(database_);
}

void WritebackFiles::FlushLog(long long logBytes) {
  const off_t page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
  const off_t end = (static_cast<off_t>(logBytes) / page - 1) * page;
  if (end <= 0) return;
  // Opened each time: the log is made by the first writer and may be replaced between runs.
  const int log = ::open(logPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (log < 0) return;
  ::sync_file_range(log, 0, end,
                    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                        SYNC_FILE_RANGE_WAIT_AFTER);
  ::close(log);
}

void WritebackFiles::StartDatabaseWriteback() {
  if (database_ >= 0) ::sync_file_range(database_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void WritebackFiles::FinishDatabaseWriteback() {
  if (database_ >= 0) {
    ::sync_file_range(database_, 0, 0,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                          SYNC_FILE_RANGE_WAIT_AFTER);
  }
}

void WritebackFiles::SyncDatabase() {
  if (database_ >= 0) ::fdatasync(database_);
}

#else

WritebackFiles::WritebackFiles(const std::string&) {}
WritebackFiles::~WritebackFiles() = default;
void WritebackFiles::FlushLog(long long) {}
void WritebackFiles::StartDatabaseWriteback() {}
void WritebackFiles::FinishDatabaseWriteback() {}
void WritebackFiles::SyncDatabase() {}

#endif

}  // namespace hokm::store
