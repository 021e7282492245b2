#include "apps/hokm-sim/sim_duel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/ai/expert_player.h"
#include "engine/table/game_manager.h"

namespace hokm::sim {
namespace {

uint64_t DealSeed(uint64_t seed, int deal) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(deal) + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// One match of a deal: team A's and team B's points. `swapped` seats A in 1 and 3.
std::pair<int, int> PlayMatch(Scheduler& scheduler, const DuelOptions& o, int deal, bool swapped) {
  // The table draws the deals and the hakem from one source and the computer players from
  // another, so both seatings see the same cards whatever the players draw.
  Random rng(DealSeed(o.seed, deal));
  Random aiRng(DealSeed(o.seed, deal) ^ 0x5DEECE66Dull);
  // The Expert samples from a seed of the match's own, so a match plays the same whichever
  // thread plays it and whatever was played before.
  ExpertPlayer::Instance().Reseed(DealSeed(o.seed ^ 0xE4BE27ull, 2 * deal + swapped));
  TableSettings settings;
  settings.dastCount = o.hands;
  settings.isGameWithSaras = o.saras;
  settings.seat0Computer = true;
  settings.seatLevels = swapped ? std::array{o.b, o.a, o.b, o.a} : std::array{o.a, o.b, o.a, o.b};
  GameManager table(scheduler, rng, settings);
  table.aiRng = &aiRng;
  table.StartScene();
  scheduler.RunUntilIdle();
  const int team1 = table.table.team1GameScore, team2 = table.table.team2GameScore;
  return swapped ? std::pair{team2, team1} : std::pair{team1, team2};
}

struct DealResult {
  bool done = false;
  std::pair<int, int> points[2];  // unswapped, swapped
};

// Totals over the finished deals, summed in deal order so that they come out the same
// whatever order the threads finished them in.
DuelTotals Sum(const std::vector<DealResult>& results, std::vector<double> ms) {
  DuelTotals t;
  double sum = 0, sumSquares = 0;
  for (const DealResult& r : results) {
    if (!r.done) continue;
    int diff = 0;
    for (auto [a, b] : r.points) {
      t.aPoints += a;
      t.bPoints += b;
      t.aMatches += a > b;
      t.bMatches += b > a;
      diff += a - b;
    }
    sum += diff;
    sumSquares += double(diff) * diff;
    ++t.deals;
  }
  if (t.deals > 0) {
    t.meanDiff = sum / t.deals;
    if (t.deals > 1) {
      double variance = (sumSquares - sum * sum / t.deals) / (t.deals - 1);
      t.stderr_ = std::sqrt(std::max(0.0, variance) / t.deals);
    }
  }
  if (!ms.empty()) {
    double total = 0;
    for (double x : ms) total += x;
    t.msPerDecision = total / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    t.msMedian = ms[ms.size() / 2];
    t.msP99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  return t;
}

}  // namespace

DuelTotals PlayDuel(const DuelOptions& o, const std::function<void(const DuelTotals&)>& progress,
                    int progressEvery) {
  solver::ExpertOptions expert;
  expert.budgetMs = o.budgetMs;
  expert.threadCpu = o.cpuBudget;
  expert.nodeBudget = o.nodeBudget;
  expert.sliceMs = 0;  // no frames to keep drawing: every decision at once
  expert.seed = o.seed;

  std::vector<DealResult> results(std::max(0, o.deals));
  std::vector<double> ms;
  std::atomic<int> next{0};
  std::mutex mutex;  // guards results, ms and finished once the workers run
  int finished = 0;
  auto work = [&] {
    ExpertPlayer& player = ExpertPlayer::Instance();  // this thread's
    player.Configure(expert);
    player.timeDecisions = true;
    player.decisionMs.clear();
    Scheduler scheduler;
    for (int d; (d = next++) < o.deals;) {
      DealResult r;
      r.done = true;
      for (bool swapped : {false, true}) r.points[swapped] = PlayMatch(scheduler, o, d, swapped);
      std::lock_guard lock(mutex);
      results[d] = r;
      ms.insert(ms.end(), player.decisionMs.begin(), player.decisionMs.end());
      player.decisionMs.clear();
      if (progress && progressEvery > 0 && ++finished % progressEvery == 0)
        progress(Sum(results, ms));
    }
    player.timeDecisions = false;
  };
  const int threads = std::clamp(o.threads, 1, std::max(1, o.deals));
  if (threads == 1) {
    work();
  } else {
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
  }
  return Sum(results, std::move(ms));
}

std::string ToJson(const DuelTotals& t) {
  nlohmann::ordered_json j;
  j["deals"] = t.deals;
  j["aPoints"] = t.aPoints;
  j["bPoints"] = t.bPoints;
  j["aMatches"] = t.aMatches;
  j["bMatches"] = t.bMatches;
  j["meanDiff"] = t.meanDiff;
  j["stderr"] = t.stderr_;
  j["msPerDecision"] = t.msPerDecision;
  j["msMedian"] = t.msMedian;
  j["msP99"] = t.msP99;
  return j.dump();
}

}  // namespace hokm::sim
