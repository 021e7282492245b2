#include "engine/solver/trump_hint.h"

#include <gtest/gtest.h>

namespace hokm::solver {
namespace {

// Every five of the thirteen cards, counted one by one.
double CountedChance(const int counts[kSuits], int trump) {
  int suitOf[13], n = 0;
  for (int s = 0; s < kSuits; ++s)
    for (int i = 0; i < counts[s]; ++i) suitOf[n++] = s;
  int favourable = 0, all = 0;
  for (int m = 0; m < (1 << 13); ++m) {
    if (__builtin_popcount(m) != 5) continue;
    int k[kSuits] = {};
    for (int i = 0; i < 13; ++i)
      if (m >> i & 1) ++k[suitOf[i]];
    int longest = 0;
    for (int s = 1; s < kSuits; ++s)
      if (k[s] > k[longest]) longest = s;
    ++all;
    favourable += longest == trump;
  }
  return double(favourable) / all;
}

TEST(TrumpHint, ChanceMatchesCountingEveryFirstDeal) {
  const int hands[][kSuits] = {
      {4, 3, 3, 3}, {13, 0, 0, 0}, {0, 5, 5, 3}, {2, 2, 2, 7}, {1, 6, 1, 5}};
  for (const auto& counts : hands)
    for (int trump = 0; trump < kSuits; ++trump)
      EXPECT_NEAR(TrumpNamedChance(counts, trump), CountedChance(counts, trump), 1e-12)
          << counts[0] << counts[1] << counts[2] << counts[3] << " trump " << trump;
  const int none[kSuits] = {0, 5, 5, 3};
  EXPECT_EQ(TrumpNamedChance(none, 0), 0);
  // A hand that never shows the trump as longest still keeps a little weight.
  EXPECT_GT(TrumpHintWeight(SuitMask(1), 0), 0);
  EXPECT_LT(TrumpHintWeight(SuitMask(1), 0), TrumpHintWeight(SuitMask(0), 0));
}

}  // namespace
}  // namespace hokm::solver
