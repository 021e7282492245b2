// The double-dummy solver on random positions at the start of a trick with 4, 7, 10 and 13
// tricks left, every variant, the trick counts split evenly: one cold solve per position (the
// table is cleared first, outside the timing), as the first deal of a decision meets it. Reports
// the median and the 99th percentile over the positions, besides Google Benchmark's mean. Also
// one whole Expert decision at the start of a trick with its default budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "engine/solver/double_dummy.h"
#include "engine/solver/expert.h"

namespace hokm::solver {
namespace {

Position RandomStart(std::mt19937_64& rng, int left) {
  Position p;
  const Variant kVariants[] = {Variant::hokm, Variant::hokm, Variant::naras, Variant::saras,
                               Variant::taknaras};
  p.variant = kVariants[rng() % 5];
  std::vector<int> deck(52);
  for (int c = 0; c < 52; ++c) deck[c] = c;
  std::shuffle(deck.begin(), deck.end(), rng);
  for (int s = 0; s < kSeats; ++s)
    for (int k = 0; k < left; ++k) p.hands[s] |= Bit(deck[s * left + k]);
  p.trump = p.variant == Variant::hokm ? static_cast<int>(rng() % 4) : kNoTrump;
  p.leader = static_cast<int>(rng() % 4);
  p.hakem = static_cast<int>(rng() % 4);
  p.tricks[0] = (13 - left) / 2;
  p.tricks[1] = 13 - left - p.tricks[0];
  return p;
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

void BM_Solve(benchmark::State& state) {
  int left = static_cast<int>(state.range(0));
  std::mt19937_64 rng(1234 + left);
  DoubleDummy solver(20);
  std::vector<double> ms;
  for (auto _ : state) {
    Position p = RandomStart(rng, left);
    solver.ClearTable();
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(solver.Value(p, 0));
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(t);
    ms.push_back(t * 1e3);
  }
  Report(state, ms);
}
BENCHMARK(BM_Solve)->Arg(4)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve)->Arg(7)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve)->Arg(10)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve)->Arg(13)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same positions as BM_Solve, each solve bounded to 2^arg1 nodes: past it the solver gives
// up and plays the hand out. How long the slowest solve now takes, and how often it gives up.
void BM_SolveBounded(benchmark::State& state) {
  int left = static_cast<int>(state.range(0));
  const uint64_t limit = uint64_t{1} << state.range(1);
  std::mt19937_64 rng(1234 + left);
  DoubleDummy solver(20);
  std::vector<double> ms;
  int givenUp = 0;
  for (auto _ : state) {
    Position p = RandomStart(rng, left);
    solver.ClearTable();
    auto start = std::chrono::steady_clock::now();
    DoubleDummy::Bounded b = solver.BoundedValue(p, 0, limit);
    benchmark::DoNotOptimize(b.value);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(t);
    ms.push_back(t * 1e3);
    givenUp += !b.exact;
  }
  Report(state, ms);
  state.counters["given_up"] = givenUp;
}
BENCHMARK(BM_SolveBounded)
    ->Args({13, 20})
    ->Args({13, 23})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One Expert decision for the leader, default options: how long a turn takes and how many deals
// it solves.
void BM_ExpertLead(benchmark::State& state) {
  int left = static_cast<int>(state.range(0));
  std::mt19937_64 rng(99 + left);
  Expert expert;
  std::vector<double> ms;
  double samples = 0;
  for (auto _ : state) {
    Position p = RandomStart(rng, left);
    SeatView v;
    v.seat = v.leader = p.leader;
    v.variant = p.variant;
    v.trump = p.trump;
    v.hakem = p.hakem;
    v.ownHand = p.hands[p.leader];
    v.tricks[0] = p.tricks[0];
    v.tricks[1] = p.tricks[1];
    // The cards of the finished tricks: any the four hands do not hold.
    v.played = kDeck & ~(p.hands[0] | p.hands[1] | p.hands[2] | p.hands[3]);
    ExpertChoice c = expert.ChooseCard(v);
    state.SetIterationTime(c.elapsedMs / 1e3);
    ms.push_back(c.elapsedMs);
    samples += c.samples;
  }
  Report(state, ms);
  state.counters["deals"] = samples / static_cast<double>(ms.size());
}
BENCHMARK(BM_ExpertLead)
    ->Arg(7)
    ->Arg(10)
    ->Arg(13)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hokm::solver

BENCHMARK_MAIN();
