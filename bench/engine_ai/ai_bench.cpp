// One card decision of the computer player per difficulty, over positions taken from real
// play: many deals, every seat's turn at every trick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/game_manager.h"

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

// A frozen position: the four hands and the trick at one turn, restorable into the table.
struct Position {
  std::array<std::vector<Card*>, kSeatCount> hands;
  std::vector<Card*> trick;
  std::array<int, kSuitCount> maxOfCards, typesGone;
  CardType hokm;
  GameType gameType;
  int seat;
};

class Positions {
 public:
  Positions() : gm(rng) {
    for (int deal = 0; deal < 64; ++deal) PlayDeal(deal);
  }
  void Restore(const Position& p) {
    for (int s = 0; s < kSeatCount; ++s) gm.players[s].cards = p.hands[s];
    gm.fieldCards = p.trick;
    gm.maxOfCards = p.maxOfCards;
    gm.typesGone = p.typesGone;
    gm.hokm = p.hokm;
    gm.gameType = p.gameType;
  }

  Random rng{77};
  GameManager gm;
  std::vector<Position> all;

 private:
  void PlayDeal(int deal) {
    gm.ShuffelCards();
    gm.ResetPlayRecord();
    gm.fieldCards.clear();
    gm.hokm = SuitFromIndex(deal % 4);
    gm.gameType = GameType::hokm;
    if (deal % 8 == 7) {
      gm.hokm = CardType::None;
      gm.gameType = GameType::naras;
    }
    gm.SortHandCards();
    int seat = deal % 4;
    for (int trick = 0; trick < kHandSize; ++trick) {
      for (int k = 0; k < kSeatCount; ++k) {
        Position p{{}, gm.fieldCards, gm.maxOfCards, gm.typesGone, gm.hokm, gm.gameType, seat};
        for (int s = 0; s < kSeatCount; ++s) p.hands[s] = gm.players[s].cards;
        all.push_back(p);
        Player& pl = gm.players[seat];
        pl.ai.diff = AIDiff::Normal;
        const int i = pl.ai.getNextCardToPlaceIndex();
        Card* c = pl.cards[i];
        pl.cards.erase(pl.cards.begin() + i);
        gm.fieldCards.push_back(c);
        gm.RecordPlayedCard(*c);
        seat = (seat + 1) % kSeatCount;
      }
      seat = gm.findStrongestFieldCard()->player->id;
      gm.fieldCards.clear();
    }
  }
};

// Tables each frozen at one position, so the timed loop does nothing but decide.
struct Tables {
  static constexpr size_t kCount = 512;
  Tables() {
    Positions source;
    for (size_t i = 0; i < kCount && i < source.all.size(); ++i) {
      const Position& p = source.all[i * source.all.size() / kCount];
      auto& t = tables.emplace_back(std::make_unique<GameManager>(rng));
      for (int s = 0; s < kSeatCount; ++s)
        for (Card* c : p.hands[s]) {
          Card& mine = t->CardAt(c->type, c->number);
          mine.player = &t->players[s];
          t->players[s].cards.push_back(&mine);
        }
      for (Card* c : p.trick) t->fieldCards.push_back(&t->CardAt(c->type, c->number));
      for (size_t k = 0; k < p.trick.size(); ++k)
        t->fieldCards[k]->player = &t->players[(p.seat + kSeatCount - p.trick.size() + k) % 4];
      t->maxOfCards = p.maxOfCards;
      t->typesGone = p.typesGone;
      t->hokm = p.hokm;
      t->gameType = p.gameType;
      seats.push_back(p.seat);
    }
  }
  Random rng{5};
  std::vector<std::unique_ptr<GameManager>> tables;
  std::vector<int> seats;
};

void BM_Decision(benchmark::State& state) {
  static Tables fixtures;
  const AIDiff diff = static_cast<AIDiff>(state.range(0));
  for (size_t i = 0; i < fixtures.tables.size(); ++i)
    fixtures.tables[i]->players[fixtures.seats[i]].ai.diff = diff;
  size_t next = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    AI& ai = fixtures.tables[next]->players[fixtures.seats[next]].ai;
    ai.hokmlazem = false;
    benchmark::DoNotOptimize(ai.getNextCardToPlaceIndex());
    next = next + 1 == fixtures.tables.size() ? 0 : next + 1;
  }
  state.counters["allocs_per_decision"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Decision)->Arg(0)->Arg(1)->Arg(2)->ArgName("level");

void BM_ChooseHokm(benchmark::State& state) {
  static Positions positions;
  positions.Restore(positions.all[0]);
  AI& ai = positions.gm.players[0].ai;
  for (auto _ : state) benchmark::DoNotOptimize(ai.chooseHokm(true));
}
BENCHMARK(BM_ChooseHokm);

}  // namespace
}  // namespace hokm

BENCHMARK_MAIN();
