// A leaderboard of 100 000 entries on each store backend: the reads clients make (the top 100,
// an account's own rank, each with its reply encoded) against the store-only reads they replace,
// plus the cost of an addition and of reading a board in at start-up.
//
//   build/bin/leaderboard_bench [--benchmark_filter=...]
// Backend argument: 0 SQLite, 1 the MongoDB-wire test server of tools/mongo-wire.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/store/document_store.h"
#include "protocol/list_reply.h"
#include "protocol/transport.h"
#include "server/collections.h"
#include "server/document_mapping.h"
#include "server/leaderboard_store.h"
#include "server/tests/request_runner.h"
#include "testing/mongo_server.h"
#include "testing/temp_dir.h"

namespace hokm::server {
namespace {

constexpr int kEntries = 100000;
constexpr int64_t kStartMs = 1'766'400'000'000;

std::string UserId(int n) {
  return "U" + std::to_string(1000000000 + n);
}

// Scores with many ties, as real boards have: most players sit on a few points.
int32_t ScoreOf(int n) {
  return static_cast<int32_t>((static_cast<uint64_t>(n) * 2654435761u) % 5000);
}

store::Document Entry(int n) {
  protocol::Model_Leaderboard entry;
  entry.displayname = "بازیکن " + std::to_string(n);
  entry.userId = UserId(n);
  entry.score = ScoreOf(n);
  entry.scriptData = "{\"avatar\":3}";
  store::Document document = ToDocument(entry);
  document.Set(std::string(kFirstMadeField), kStartMs + n);
  return document;
}

struct Fixture {
  std::unique_ptr<hokm::testing::TempDir> dir;
  std::unique_ptr<store::DocumentStore> db;
  std::unique_ptr<LeaderboardStore> boards;
  std::string error;
};

Fixture& Shared(int backend) {
  static Fixture fixtures[2];
  Fixture& f = fixtures[backend];
  if (f.db || !f.error.empty()) return f;
  std::string uri = "sqlite:", database;
  if (backend == 1) {
    auto& mongo = hokm::testing::MongoServer::Shared();
    if (mongo.state() != hokm::testing::MongoServer::State::kRunning) {
      f.error = "no MongoDB-wire server: " + mongo.message();
      return f;
    }
    uri = mongo.uri();
    database = "leaderboard_bench";
  } else {
    f.dir = std::make_unique<hokm::testing::TempDir>();
    uri += (f.dir->path() / "bench.db").string();
  }
  f.db = store::OpenStore(uri, database, store::StoreOptions{}, &f.error);
  if (!f.db) return f;
  const auto board = collections::kGlobalLeaderboard;
  f.db->Remove(board, store::Filter::All());
  constexpr int kPerBatch = 1000;
  for (int n = 0; n < kEntries; n += kPerBatch) {
    f.db->BeginBatch();
    for (int i = n; i < n + kPerBatch; ++i) f.db->Insert(board, Entry(i));
    f.db->CommitBatch();
  }
  f.boards = std::make_unique<LeaderboardStore>([] { return kStartMs + kEntries; });
  if (auto loaded = f.boards->Load(*f.db); !loaded.ok()) f.error = loaded.error;
  return f;
}

#define HOKM_FIXTURE(state)                              \
  Fixture& f = Shared(static_cast<int>(state.range(0))); \
  if (!f.error.empty()) {                                \
    state.SkipWithError(f.error.c_str());                \
    return;                                              \
  }

// Reply 28 for the top 100, as the server sends it.
void BM_Top100(benchmark::State& state) {
  HOKM_FIXTURE(state);
  for (auto _ : state) {
    auto top = f.boards->GetLeader(Board::kGlobal, 100);
    auto packet = protocol::ListReply(protocol::OPCODES::Get_Leader_callback, top,
                                      protocol::transport::kClientReceiveCapacity);
    benchmark::DoNotOptimize(packet);
  }
  auto top = f.boards->GetLeader(Board::kGlobal, 100);
  state.counters["entries"] = static_cast<double>(f.boards->size(Board::kGlobal));
  state.counters["envelopeBytes"] = static_cast<double>(
      protocol::ToJson(protocol::ListReply(protocol::OPCODES::Get_Leader_callback, top,
                                           protocol::transport::kClientReceiveCapacity))
          .size());
}

// Reply 54 for a random account, anywhere on the board.
void BM_OwnRank(benchmark::State& state) {
  HOKM_FIXTURE(state);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, kEntries - 1);
  for (auto _ : state) {
    auto mine = f.boards->GetMyRank(Board::kGlobal, UserId(pick(random)));
    auto packet = protocol::MakePacket(protocol::OPCODES::Get_Leader_Rank_CallBack, *mine);
    benchmark::DoNotOptimize(packet);
  }
}

// An addition to an existing entry, as one request: find it, replace it, move it in the
// ranking.
Routine AddOne(LeaderboardStore& boards, protocol::Leader_Data add, Request& request,
               store::Status* status) {
  *status = co_await boards.AddScore(request, Board::kGlobal, std::move(add));
}

void BM_AddScore(benchmark::State& state) {
  HOKM_FIXTURE(state);
  testing::NullOutbox outbox;
  ConnectionRegistry connections;
  testing::RequestRunner runner(*f.db, outbox, connections);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, kEntries - 1);
  protocol::Leader_Data add;
  add.score = 1;
  add.displayName = "بازیکن";
  add.scriptData = "{\"avatar\":3}";
  for (auto _ : state) {
    add.userId = UserId(pick(random));
    store::Status status;
    f.db->BeginBatch();
    runner.Run([&](Request& request) { return AddOne(*f.boards, add, request, &status); });
    f.db->CommitBatch();
    if (!status.ok()) state.SkipWithError(status.error.c_str());
  }
}

// Reading the board in, as the server does once at start-up.
void BM_LoadBoards(benchmark::State& state) {
  HOKM_FIXTURE(state);
  for (auto _ : state) {
    LeaderboardStore boards([] { return kStartMs; });
    auto loaded = boards.Load(*f.db);
    if (!loaded.ok()) state.SkipWithError(loaded.error.c_str());
  }
}

// For comparison, what the store alone costs: the top 100 sorted by the database, and an own
// rank found by walking the sorted board from the top (to the median entry).
void BM_StoreTop100(benchmark::State& state) {
  HOKM_FIXTURE(state);
  for (auto _ : state) {
    auto top = f.db->FindSorted(collections::kGlobalLeaderboard, store::Filter::All(),
                                {{"score", true}}, 100);
    benchmark::DoNotOptimize(top);
  }
}

void BM_StoreWalkToMedian(benchmark::State& state) {
  HOKM_FIXTURE(state);
  for (auto _ : state) {
    auto half = f.db->FindSorted(collections::kGlobalLeaderboard, store::Filter::All(),
                                 {{"score", true}}, kEntries / 2);
    benchmark::DoNotOptimize(half);
  }
}

BENCHMARK(BM_Top100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnRank)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddScore)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);
// The MongoDB-wire test server runs every query but one by `_id` as a full scan of the board:
// a few iterations tell enough there.
BENCHMARK(BM_AddScore)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadBoards)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_StoreTop100)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_StoreWalkToMedian)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace hokm::server

BENCHMARK_MAIN();
