#pragma once
// Duplicate play: every deal is played twice, team A in seats 0 and 2 and then in seats 1 and
// 3, with the same cards, so the luck of the cards cancels out of the difference.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/rules/card_type.h"

namespace hokm::sim {

struct DuelOptions {
  int deals = 100;
  uint64_t seed = 1;
  AIDiff a = AIDiff::Expert, b = AIDiff::Hard;
  bool saras = false;
  int hands = 3;
  double budgetMs = 200;  // the Expert's time a decision
  // The budget on each deciding thread's CPU time instead of wall time, for runs that share
  // their cores with other work.
  bool cpuBudget = false;
  // When set, the Expert's budget is this many solver nodes a decision instead of a time: the
  // duel then comes out the same on any machine, at any load, on any number of threads.
  uint64_t nodeBudget = 0;
  // Deals are played on this many threads at once. Every deal seeds its own cards and its own
  // Expert, so the totals do not depend on the number of threads (beyond what the time budget
  // lets a decision do).
  int threads = 1;
};

struct DuelTotals {
  int deals = 0;
  int64_t aPoints = 0, bPoints = 0;  // match points over both seatings of every deal
  int aMatches = 0, bMatches = 0;    // matches won (a tie counts for neither)
  double meanDiff = 0;               // per deal: A's points minus B's over its two matches
  double stderr_ = 0;                // standard error of meanDiff
  // The Expert's decisions, on the budget's clock.
  double msPerDecision = 0, msMedian = 0, msP99 = 0;
};

// Plays the duel. `progress`, when given, is told the totals of the deals finished so far
// after every `progressEvery` of them (from whichever thread finished the last one, one call
// at a time).
DuelTotals PlayDuel(const DuelOptions& options,
                    const std::function<void(const DuelTotals&)>& progress = {},
                    int progressEvery = 0);
// {"deals","aPoints","bPoints","aMatches","bMatches","meanDiff","stderr","msPerDecision",
//  "msMedian","msP99"}
std::string ToJson(const DuelTotals& totals);

}  // namespace hokm::sim
