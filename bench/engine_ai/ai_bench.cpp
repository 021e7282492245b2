// One card decision of the computer player per difficulty, over positions taken from real
// play: many deals, every seat's turn at every trick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/ai/ai.h"
#include "engine/rules/table.h"
#include "platform/runtime/random.h"

// Counts heap allocations so the benchmark can show that a decision makes none.
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operators are a matched pair; the compiler cannot see that through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace hokm {
namespace {

// Positions frozen from real play: many deals, every seat's turn at every trick, each a table
// of its own so the timed loop does nothing but decide.
struct Positions {
  static constexpr size_t kCount = 512;
  Positions() {
    std::vector<std::pair<Table, int>> all;
    Table t;
    AI normal;
    normal.diff = AIDiff::Normal;
    for (int deal = 0; deal < 64; ++deal) {
      t.ShuffelCards(rng);
      t.ResetPlayRecord();
      t.fieldCards.clear();
      t.hokm = SuitFromIndex(deal % 4);
      t.gameType = GameType::hokm;
      if (deal % 8 == 7) {
        t.hokm = CardType::None;
        t.gameType = GameType::naras;
      }
      for (int s = 0; s < kSeatCount; ++s) t.SortHand(s);
      int seat = deal % 4;
      for (int trick = 0; trick < kHandSize; ++trick) {
        for (int k = 0; k < kSeatCount; ++k) {
          all.emplace_back(t, seat);
          const int i = normal.getNextCardToPlaceIndex({t, seat, rng});
          t.PutInTrick(seat, t.players[seat].cards[i]);
          t.RecordPlayedCard();
          seat = (seat + 1) % kSeatCount;
        }
        seat = t.fieldCards[t.findStrongestFieldCard()].seat;
        t.fieldCards.clear();
      }
    }
    for (size_t i = 0; i < kCount && i < all.size(); ++i) {
      const auto& [table, seat] = all[i * all.size() / kCount];
      tables.push_back(std::make_unique<Table>(table));
      seats.push_back(seat);
    }
    first = all[0].first;
  }
  Random rng{77};
  std::vector<std::unique_ptr<Table>> tables;
  std::vector<int> seats;
  Table first;  // the first position, for the trump choice
};

Positions& Fixtures() {
  static Positions positions;
  return positions;
}

void BM_Decision(benchmark::State& state) {
  Positions& f = Fixtures();
  Random rng{5};
  AI ai;
  ai.diff = static_cast<AIDiff>(state.range(0));
  size_t next = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    ai.hokmlazem = false;
    benchmark::DoNotOptimize(ai.getNextCardToPlaceIndex({*f.tables[next], f.seats[next], rng}));
    next = next + 1 == f.tables.size() ? 0 : next + 1;
  }
  state.counters["allocs_per_decision"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Decision)->Arg(0)->Arg(1)->Arg(2)->ArgName("level");

void BM_ChooseHokm(benchmark::State& state) {
  Positions& f = Fixtures();
  AI ai;
  for (auto _ : state) benchmark::DoNotOptimize(ai.chooseHokm({f.first, 0, f.rng}, true));
}
BENCHMARK(BM_ChooseHokm);

}  // namespace
}  // namespace hokm

BENCHMARK_MAIN();
