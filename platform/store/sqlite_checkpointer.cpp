#include "platform/store/sqlite_checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>

namespace hokm::store {
namespace {

constexpr auto kBusySleep = std::chrono::microseconds(100);
// Finishing a copy holds writers off while it copies and syncs the last frames, and the first
// commit after it syncs the new log's header, so it is done only once the log is this long
// (256 MiB of 4 KiB pages; the store keeps a log file up to 512 MiB for reuse). The copies in
// between keep the database file close behind the log.
constexpr int kRestartFrames = 65536;
// Before finishing, copies go on while each one finds at least this many new frames (a few
// milliseconds of commits under load), at most kMaxPasses times.
constexpr int kFinishFrames = 96;
constexpr int kMaxPasses = 12;
// The database file is synced again, after copying what came in meanwhile, until a sync is this
// short: the frames committed during the last one are what the finishing step copies and syncs
// while it holds the writers off. At most kMaxSyncRounds syncs.
constexpr auto kShortSync = std::chrono::milliseconds(2);
constexpr int kMaxSyncRounds = 4;
// The log is written back again while the writer has appended at least this much since the last
// writeback (a couple of milliseconds of commits), at most kMaxWritebackPasses times.
constexpr int kWritebackSlackFrames = 64;
constexpr int kMaxWritebackPasses = 8;

int SleepBriefly(void* limitMs, int count) {
  const auto waited = kBusySleep * count;
  if (waited >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(limitMs))) return 0;
  std::this_thread::sleep_for(kBusySleep);
  return 1;
}

}  // namespace

void SetShortBusyWait(sqlite3* db, int limitMs) {
  sqlite3_busy_handler(db, SleepBriefly, reinterpret_cast<void*>(std::intptr_t{limitMs}));
}

std::unique_ptr<SqliteCheckpointer> SqliteCheckpointer::Start(const std::string& path,
                                                              bool fullSync, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  SetShortBusyWait(db, 5000);
  // A checkpoint syncs the log before copying and the file after, as the connection's
  // synchronous setting says; it must be the store's.
  const char* sync = fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (sqlite3_exec(db, sync, nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteCheckpointer> checkpointer(new SqliteCheckpointer(db, path));
  sqlite3_stmt* pageSize = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK &&
      sqlite3_step(pageSize) == SQLITE_ROW) {
    checkpointer->pageSize_ = sqlite3_column_int(pageSize, 0);
  }
  sqlite3_finalize(pageSize);
  checkpointer->worker_ = std::thread([raw = checkpointer.get()] { raw->Run(); });
  return checkpointer;
}

SqliteCheckpointer::SqliteCheckpointer(sqlite3* db, const std::string& path)
    : db_(db), files_(path) {}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
  sqlite3_close(db_);
}

void SqliteCheckpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    if (running_ || requested_) return;
    requested_ = true;
  }
  wake_.notify_one();
}

std::string SqliteCheckpointer::TakeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, {});
}

void SqliteCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || requested_; });
    if (stop_) return;
    requested_ = false;
    running_ = true;
    lock.unlock();
    std::string error = Checkpoint();
    lock.lock();
    running_ = false;
    if (!error.empty()) error_ = std::move(error);
  }
}

long long SqliteCheckpointer::LogBytes() const {
  // A 32-byte file header, then frames of a 24-byte header and a page.
  constexpr long long kFileHeader = 32, kFrameHeader = 24;
  return kFileHeader + logFrames_.load(std::memory_order_relaxed) * (kFrameHeader + pageSize_);
}

// A writeback of a long log takes long enough for the writer to append megabytes behind it, and
// whatever is left unwritten is what SQLite's sync of the log then writes. So the log is
// written back again until a pass finds little new.
void SqliteCheckpointer::WriteBackLog() {
  long long written = 0;
  const long long slack = kWritebackSlackFrames * static_cast<long long>(pageSize_);
  for (int pass = 0; pass < kMaxWritebackPasses; ++pass) {
    const long long end = LogBytes();
    if (end < written) written = 0;  // the log started over
    if (pass > 0 && end - written < slack) return;
    files_.FlushLog(written, end);
    written = end;
  }
}

std::string SqliteCheckpointer::Checkpoint() {
  int logFrames = 0, copied = 0;
  // One copy of the log into the database file. SQLite first syncs the log, and that sync is
  // made short: the log is written back beforehand (and, when `quietDisk`, what the last copy
  // wrote to the database file too, so that the sync does not queue behind it). The pages
  // copied are written back at once, so that the syncs before the log starts over have little
  // left to do.
  auto copy = [&](bool quietDisk) {
    if (quietDisk) files_.FinishDatabaseWriteback();
    WriteBackLog();
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) !=
        SQLITE_OK) {
      return false;
    }
    files_.StartDatabaseWriteback();
    return true;
  };
  if (!copy(true)) return sqlite3_errmsg(db_);
  // A loop that pauses lets the log start over by itself: the first commit after a complete
  // copy does it. Under steady load that moment never comes, so a long log is finished here.
  if (logFrames < kRestartFrames) return {};
  // Each copy takes the frames committed during the one before, so they shrink to what a few
  // milliseconds of commits write; the finishing step then has little to copy and sync. These
  // copies do not wait for the disk to be quiet: their shrinking matters more. A writer faster
  // than the disk makes them grow instead, and more of them would only let the log grow too.
  // What the copies wrote reaches the disk before the writers are held off, not while; and
  // since a slow sync leaves that much more behind it, the copies and the sync are repeated
  // until a sync is short.
  for (int round = 0; round < kMaxSyncRounds; ++round) {
    for (int pass = 0, last = INT_MAX; pass < kMaxPasses; ++pass) {
      const int before = logFrames;
      if (!copy(false)) return sqlite3_errmsg(db_);
      const int fresh = logFrames - before;
      if (fresh < kFinishFrames || fresh >= last) break;
      last = fresh;
    }
    WriteBackLog();
    const auto start = std::chrono::steady_clock::now();
    files_.SyncDatabase();
    if (std::chrono::steady_clock::now() - start < kShortSync) break;
  }
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &copied);
  // Busy: the loop held the writer longer than the wait; the next request tries again.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) return sqlite3_errmsg(db_);
  return {};
}

}  // namespace hokm::store
