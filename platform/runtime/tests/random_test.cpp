/*
 * Checks range bounds, repeatability by seed and shuffling, with fixed seeds so that each run sees
 * the same draws.
 */
#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace hokm {
namespace {

TEST(RandomTest, IntegerRangeExcludesUpperAndFloatRangeIncludesIt) {
  Random rng(7);
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 10000; ++i) {
    int v = rng.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    ++seen[v + 2];
  }
  // Each of the 5 values expects about 2000 of the 10000 draws; 1700 leaves room for scatter but
  // fails on a clearly skewed mapping.
  for (int count : seen) EXPECT_GT(count, 1700);
  EXPECT_EQ(rng.Range(4, 4), 4);
  EXPECT_EQ(rng.Range(4, 1), 4);
  for (int i = 0; i < 10000; ++i) {
    float f = rng.Range(-0.15f, 0.15f);
    ASSERT_GE(f, -0.15f);
    ASSERT_LE(f, 0.15f);
  }
}

TEST(RandomTest, SameSeedSameSequenceAndShuffleIsAPermutation) {
  Random a(42), b(42), c(43);
  std::vector<int> la(20), lb(20), lc(20);
  std::iota(la.begin(), la.end(), 0);
  lb = lc = la;
  Shuffle(la, a);
  Shuffle(lb, b);
  Shuffle(lc, c);
  EXPECT_EQ(la, lb);
  EXPECT_NE(la, lc);
  // Sorting gives back 0 to 19 only if the shuffle neither lost nor duplicated an element.
  std::sort(la.begin(), la.end());
  std::vector<int> sorted(20);
  std::iota(sorted.begin(), sorted.end(), 0);
  EXPECT_EQ(la, sorted);
  std::vector<int> empty, one{1};
  Shuffle(empty, a);
  Shuffle(one, a);
  EXPECT_EQ(one, std::vector<int>{1});
}

}  // namespace
}  // namespace hokm
