/*
 * Finds the chance by going through every split of five cards among the suits. A split whose
 * longest suit is the trump adds the product of its binomials, the number of ways to draw it, and
 * the sum is divided by the number of all five-card draws.
 */
#include "engine/solver/trump_hint.h"

namespace hokm::solver {
namespace {

double Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  double c = 1;
  // Multiplying before dividing keeps c a whole number at each step: Choose(5, 2) goes 1, 4, 10.
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

constexpr int kFirstDeal = 5;
// How often a hakem is taken to follow the rule; the rest of the weight is spread evenly.
constexpr double kFollowsRule = 0.9;

}  // namespace

double TrumpNamedChance(const int counts[kSuits], int trump) {
  int total = 0;
  for (int s = 0; s < kSuits; ++s) total += counts[s];
  double favourable = 0;
  int k[kSuits];
  for (k[0] = 0; k[0] <= kFirstDeal; ++k[0])
    for (k[1] = 0; k[0] + k[1] <= kFirstDeal; ++k[1])
      for (k[2] = 0; k[0] + k[1] + k[2] <= kFirstDeal; ++k[2]) {
        k[3] = kFirstDeal - k[0] - k[1] - k[2];
        int longest = 0;
        for (int s = 1; s < kSuits; ++s)
          if (k[s] > k[longest]) longest = s;
        if (longest != trump) continue;
        double ways = 1;
        for (int s = 0; s < kSuits; ++s) ways *= Choose(counts[s], k[s]);
        favourable += ways;
      }
  double all = Choose(total, kFirstDeal);
  return all > 0 ? favourable / all : 0;
}

double TrumpHintWeight(Mask hand, int trump) {
  int counts[kSuits];
  for (int s = 0; s < kSuits; ++s) counts[s] = Count(SuitCards(hand, s));
  // The weight runs from 0.1 to 1, so no deal is ruled out entirely.
  return (1 - kFollowsRule) + kFollowsRule * TrumpNamedChance(counts, trump);
}

}  // namespace hokm::solver
