#include "apps/hokm-sim/sim_duel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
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

}  // namespace

DuelTotals PlayDuel(const DuelOptions& o) {
  solver::ExpertOptions expert;
  expert.budgetMs = o.budgetMs;
  expert.seed = o.seed;
  ExpertPlayer::Instance().Configure(expert);
  ExpertPlayer::Instance().timeDecisions = true;
  ExpertPlayer::Instance().decisionMs.clear();

  DuelTotals t;
  Scheduler scheduler;
  double sum = 0, sumSquares = 0;
  for (int d = 0; d < o.deals; ++d) {
    int diff = 0;
    for (bool swapped : {false, true}) {
      auto [a, b] = PlayMatch(scheduler, o, d, swapped);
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
  std::vector<double>& ms = ExpertPlayer::Instance().decisionMs;
  if (!ms.empty()) {
    double total = 0;
    for (double x : ms) total += x;
    t.msPerDecision = total / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    t.msMedian = ms[ms.size() / 2];
    t.msP99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    ms.clear();
  }
  ExpertPlayer::Instance().timeDecisions = false;
  return t;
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
