// Power cuts at chosen moments: during commits, during the copies of the log into the database
// file, and while the log starts over. After each cut the files keep only what was synced, and
// the store must open consistent, with every write acknowledged before the cut under full sync
// and a prefix of them (at least those synced with the log) under normal sync.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/store/sqlite_store.h"
#include "platform/store/tests/power_loss_vfs.h"
#include "testing/temp_dir.h"

namespace hokm::store {
namespace {

using testing::PowerLoss;
using Kind = PowerLoss::FileKind;
using Call = PowerLoss::Call;

constexpr int kPerBatch = 6;
// A run that has not reached its cut point by then has failed.
constexpr auto kLongestRun = std::chrono::seconds(30);
// A copy every few batches and a restart of the log every twenty or so.
constexpr CheckpointSizes kSmallLog{.copyFrames = 32, .restartFrames = 128};

// The `n`th call (from 1) on `file` of kind `call`, at `offset` unless that is -1.
PowerLoss::CutPoint NthCall(Kind file, Call call, int n, sqlite3_int64 offset = -1) {
  return [=, seen = 0](const PowerLoss::Event& e) mutable {
    return e.file == file && e.call == call && (offset < 0 || e.offset == offset) && ++seen == n;
  };
}

// The sync of a new log's header, which the first commit after a restart makes.
PowerLoss::CutPoint SyncOfNewLogHeader() {
  return [header = false](const PowerLoss::Event& e) mutable {
    if (e.file != Kind::kLog) return false;
    if (e.call == Call::kWrite) header = e.offset == 0;
    return header && e.call == Call::kSync;
  };
}

struct CutCase {
  const char* name;
  std::function<PowerLoss::CutPoint()> cut;
};

const CutCase kCuts[] = {
    {"a commit's log write", [] { return NthCall(Kind::kLog, Call::kWrite, 60); }},
    {"the second sync of the log", [] { return NthCall(Kind::kLog, Call::kSync, 2); }},
    {"a copy's first database write", [] { return NthCall(Kind::kDatabase, Call::kWrite, 1); }},
    {"the middle of a copy", [] { return NthCall(Kind::kDatabase, Call::kWrite, 40); }},
    {"a copy's sync of the database", [] { return NthCall(Kind::kDatabase, Call::kSync, 1); }},
    {"a later sync of the database", [] { return NthCall(Kind::kDatabase, Call::kSync, 4); }},
    {"a restart cutting the database to size",
     [] { return NthCall(Kind::kDatabase, Call::kTruncate, 1); }},
    {"a restart's new log header", [] { return NthCall(Kind::kLog, Call::kWrite, 1, 0); }},
    {"a later restart's new log header", [] { return NthCall(Kind::kLog, Call::kWrite, 3, 0); }},
    {"the sync of a new log header", SyncOfNewLogHeader},
    {"the first frames of a new log", [] { return NthCall(Kind::kLog, Call::kWrite, 1, 32); }},
};

StoreOptions Options(SyncMode sync) {
  StoreOptions options;
  options.sync = sync;
  options.indexes = {{"Writes", {"seq"}}};
  return options;
}

struct Outcome {
  bool cut = false;
  long long acknowledged = 0;  // the last write acknowledged before the cut
  long long durable = 0;       // the last write a completed sync of the log covered
  long long issued = 0;        // the last write attempted
};

// Batches of numbered writes, each batch also setting a tally to its last number, until the
// power fails at `cut`; then the files lose what was not synced.
Outcome RunUntilCut(const std::string& path, SyncMode sync, CheckpointSizes sizes,
                    const PowerLoss::CutPoint& cut) {
  hokm::testing::LogCapture quiet;  // the failing calls after the cut are logged
  PowerLoss power;
  Outcome outcome;
  {
    std::string error;
    auto store = SqliteStore::Open(path, Options(sync), &error, sizes);
    if (!store) {
      ADD_FAILURE() << error;
      return outcome;
    }
    if (!store->Insert("Tally", {{"last", std::int32_t{0}}}).ok()) {
      ADD_FAILURE() << "setup";
      return outcome;
    }
    power.Arm(cut);
    const std::string pad(1500, 'p');
    const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    while (!power.Cut() && std::chrono::steady_clock::now() < deadline) {
      bool ok = store->BeginBatch().ok();
      for (int i = 0; i < kPerBatch && ok; ++i) {
        ++outcome.issued;
        ok = store->Insert("Writes", {{"seq", std::int32_t(outcome.issued)}, {"pad", pad}}).ok();
      }
      const Document tally = {{"last", std::int32_t(outcome.issued)}};
      ok = ok && store->ReplaceFirst("Tally", Filter::All(), tally).value;
      ok = store->CommitBatch().ok() && ok;
      if (!ok || power.Cut()) break;
      outcome.acknowledged = outcome.issued;
      power.acknowledged = outcome.acknowledged;
      // The gap between a server's frames, in which the worker can hold the writer off.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  outcome.cut = power.Cut();
  outcome.durable = power.Durable();
  power.LoseUnsyncedWrites();
  return outcome;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  sqlite3_stmt* check = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
    result.clear();
    while (sqlite3_step(check) == SQLITE_ROW) {
      result += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
  }
  sqlite3_finalize(check);
  sqlite3_close(db);
  return result;
}

// What the reopened store holds: the writes 1..n for some n, and a tally that says n (a batch is
// there whole or not at all). Returns n, or -1 when the writes are not such a prefix.
long long KeptPrefix(const std::string& path, SyncMode sync) {
  std::string error;
  auto store = SqliteStore::Open(path, Options(sync), &error);
  if (!store) {
    ADD_FAILURE() << error;
    return -1;
  }
  const auto count = store->Count("Writes", Filter::All());
  const auto last = store->FindSorted("Writes", Filter::All(), {{"seq", true}}, 1);
  const auto tally = store->FindFirst("Tally", Filter::All());
  EXPECT_TRUE(count.ok() && last.ok() && tally.ok());
  const long long highest = last.value.empty() ? 0 : last.value.front().GetInt32("seq");
  const long long tallied = tally.value ? tally.value->GetInt32("last") : 0;
  EXPECT_EQ(count.value, highest) << "a write is missing below the highest kept";
  EXPECT_EQ(tallied, highest) << "a batch was kept in part";
  EXPECT_EQ(highest % kPerBatch, 0) << "a batch was kept in part";
  return count.value == highest && tallied == highest ? highest : -1;
}

class PowerLossTest : public ::testing::TestWithParam<SyncMode> {};

TEST_P(PowerLossTest, KeepsWhatWasPromisedAtEveryCutPoint) {
  const SyncMode sync = GetParam();
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.name);
    hokm::testing::TempDir dir;
    const std::string path = (dir.path() / "store.db").string();
    const Outcome outcome = RunUntilCut(path, sync, kSmallLog, c.cut());
    ASSERT_TRUE(outcome.cut) << "the run never reached the cut point";
    EXPECT_EQ(IntegrityCheck(path), "ok");
    const long long kept = KeptPrefix(path, sync);
    EXPECT_LE(kept, outcome.issued);
    if (sync == SyncMode::kFull) {
      EXPECT_GE(kept, outcome.acknowledged);
    } else {
      EXPECT_GE(kept, outcome.durable) << "lost a write that a sync of the log covered";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothSyncModes, PowerLossTest,
                         ::testing::Values(SyncMode::kNormal, SyncMode::kFull),
                         [](const auto& info) {
                           return info.param == SyncMode::kFull ? "FullSync" : "NormalSync";
                         });

// The simulation itself: under normal sync commits are not synced, so a cut before the log is
// ever copied loses every one of them, and under full sync none.
TEST(PowerLossSimulationTest, LosesExactlyWhatNoSyncCovered) {
  constexpr CheckpointSizes kNoCopies{.copyFrames = 1 << 30, .restartFrames = 1 << 30};
  for (SyncMode sync : {SyncMode::kNormal, SyncMode::kFull}) {
    hokm::testing::TempDir dir;
    const std::string path = (dir.path() / "store.db").string();
    const Outcome outcome =
        RunUntilCut(path, sync, kNoCopies, NthCall(Kind::kLog, Call::kWrite, 30));
    ASSERT_TRUE(outcome.cut);
    ASSERT_GT(outcome.acknowledged, 0);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(KeptPrefix(path, sync), sync == SyncMode::kFull ? outcome.acknowledged : 0);
  }
}

}  // namespace
}  // namespace hokm::store
