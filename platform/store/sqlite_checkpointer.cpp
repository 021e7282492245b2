#include "platform/store/sqlite_checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>

namespace hokm::store {
namespace {

// One sleep of a connection waiting for another's lock.
constexpr auto kBusySleep = std::chrono::microseconds(100);
// Before a restart, copies go on while each finds this many new frames (ms of commits)...
constexpr int kFinishFrames = 96;
// ...but at most this many in a row.
constexpr int kMaxPasses = 12;
// Then the database file is synced, copied to and synced again until a sync is this short...
constexpr auto kShortSync = std::chrono::milliseconds(2);
// ...but at most this many times.
constexpr int kMaxSyncRounds = 4;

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
                                                              bool fullSync, CheckpointSizes sizes,
                                                              std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  SetShortBusyWait(db, 5000);
  // A copy syncs the log before it, and a restart the file after it, as the connection's
  // synchronous setting says; it must be the store's.
  const char* sync = fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (sqlite3_exec(db, sync, nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteCheckpointer> checkpointer(new SqliteCheckpointer(db, sizes));
  checkpointer->worker_ = std::thread([raw = checkpointer.get()] { raw->Run(); });
  return checkpointer;
}

SqliteCheckpointer::SqliteCheckpointer(sqlite3* db, CheckpointSizes sizes)
    : sizes_(sizes), db_(db) {}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
  sqlite3_close(db_);
}

void SqliteCheckpointer::NoteCommit(int logFrames) {
  logFrames_.store(logFrames, std::memory_order_relaxed);
  if (logFrames < askedAt_) askedAt_ = 0;  // the log started over
  if (logFrames - askedAt_ < sizes_.copyFrames) return;
  askedAt_ = logFrames;
  {
    std::lock_guard lock(mutex_);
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
    lock.unlock();
    std::string error = Checkpoint();
    lock.lock();
    if (!error.empty()) error_ = std::move(error);
  }
}

bool SqliteCheckpointer::Copy() {
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                   &copiedFrames_) == SQLITE_OK;
}

std::string SqliteCheckpointer::SyncDatabase() {
  // Through SQLite's own handle on the file: a descriptor of ours, once closed, would drop the
  // locks SQLite holds on it.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr) {
    return "the database file is not open";
  }
  if (file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) != SQLITE_OK) {
    return "cannot sync the database file";
  }
  return {};
}

// SQLite syncs the database file only after a copy that reaches the log's end, which under
// steady commits none does; the restart that holds the writer off would then sync everything
// copied since the last one. So every copy is synced at once, by the worker, and before a
// restart the copies go on until little is left.
std::string SqliteCheckpointer::Checkpoint() {
  if (!Copy()) return sqlite3_errmsg(db_);
  if (std::string error = SyncDatabase(); !error.empty()) return error;
  if (logFrames_.load(std::memory_order_relaxed) < sizes_.restartFrames) return {};
  // Each copy takes the frames committed during the one before, so they shrink to what a few
  // milliseconds of commits write; a writer faster than the disk makes them grow instead, and
  // more of them would only let the log grow too. A slow sync leaves that much more behind it,
  // so copies and sync are repeated until a sync is short.
  for (int round = 0; round < kMaxSyncRounds; ++round) {
    for (int pass = 0, last = INT_MAX; pass < kMaxPasses; ++pass) {
      const int before = copiedFrames_;
      if (!Copy()) return sqlite3_errmsg(db_);
      const int fresh = copiedFrames_ - before;
      if (fresh < kFinishFrames || fresh >= last) break;
      last = fresh;
    }
    const auto start = std::chrono::steady_clock::now();
    if (std::string error = SyncDatabase(); !error.empty()) return error;
    if (std::chrono::steady_clock::now() - start < kShortSync) break;
  }
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  // Busy: the writer held its lock longer than the wait; the next request tries again.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) return sqlite3_errmsg(db_);
  return {};
}

}  // namespace hokm::store
