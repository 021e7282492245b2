#pragma once
// Duplicate play: every deal is played twice, team A in seats 0 and 2 and then in seats 1 and
// 3, with the same cards, so the luck of the cards cancels out of the difference.
#include <cstdint>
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
};

struct DuelTotals {
  int deals = 0;
  int64_t aPoints = 0, bPoints = 0;  // match points over both seatings of every deal
  int aMatches = 0, bMatches = 0;    // matches won (a tie counts for neither)
  double meanDiff = 0;               // per deal: A's points minus B's over its two matches
  double stderr_ = 0;                // standard error of meanDiff
  double msPerDecision = 0, msMedian = 0, msP99 = 0;  // the Expert's decisions, wall time
};

DuelTotals PlayDuel(const DuelOptions& options);
// {"deals","aPoints","bPoints","aMatches","bMatches","meanDiff","stderr","msPerDecision",
//  "msMedian","msP99"}
std::string ToJson(const DuelTotals& totals);

}  // namespace hokm::sim
