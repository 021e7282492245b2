#include "engine/solver/deal_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace hokm::solver {
namespace {

// Every deal of `h` by plain enumeration: each unseen card to each seat with room that has not
// shown the suit void.
void Enumerate(const HiddenCards& h, Mask unseen, Mask hands[kSeats], std::vector<Mask>& out) {
  if (!unseen) {
    out.push_back(hands[1] * 0x9E3779B97F4A7C15ull ^ hands[2]);
    return;
  }
  int card = Lowest(unseen);
  for (int s = 0; s < kSeats; ++s) {
    if (s == h.seat || Count(hands[s]) >= h.sizes[s] || (h.voids[s] >> SuitOf(card) & 1)) continue;
    hands[s] |= Bit(card);
    Enumerate(h, unseen & (unseen - 1), hands, out);
    hands[s] &= ~Bit(card);
  }
}

HiddenCards SmallCase() {
  // Seat 0 cannot see 7 cards of three suits; seat 1 holds 3 and has shown no hearts, seat 3
  // has shown no spades.
  HiddenCards h;
  h.seat = 0;
  h.unseen = Bit(CardId(0, 2)) | Bit(CardId(0, 7)) | Bit(CardId(0, 11)) | Bit(CardId(1, 4)) |
             Bit(CardId(1, 9)) | Bit(CardId(2, 0)) | Bit(CardId(2, 12));
  h.sizes[0] = 5;
  h.sizes[1] = 3;
  h.sizes[2] = 2;
  h.sizes[3] = 2;
  h.voids[1] = 1 << 0;
  h.voids[3] = 1 << 1;
  return h;
}

TEST(DealSampler, CountsAndDrawsEveryDealEquallyOften) {
  HiddenCards h = SmallCase();
  std::vector<Mask> deals;
  Mask hands[kSeats] = {};
  Enumerate(h, h.unseen, hands, deals);
  DealSampler sampler(h);
  ASSERT_TRUE(sampler.Possible());
  EXPECT_DOUBLE_EQ(sampler.Deals(), double(deals.size()));
  ASSERT_GT(deals.size(), 10u);

  std::map<Mask, int> seen;
  for (Mask d : deals) seen[d] = 0;
  Rng rng(99);
  const int kDraws = 400 * static_cast<int>(deals.size());
  for (int i = 0; i < kDraws; ++i) {
    Mask drawn[kSeats] = {};
    sampler.Draw(rng, drawn);
    Mask key = drawn[1] * 0x9E3779B97F4A7C15ull ^ drawn[2];
    ASSERT_TRUE(seen.count(key)) << "drew a deal that breaks a void or a size";
    ++seen[key];
  }
  // Chi-square against the uniform distribution, with a bound far out in the tail (about six
  // standard deviations) so the test only fails on a real bias.
  double expected = 400, chi = 0;
  for (auto& [deal, n] : seen) chi += (n - expected) * (n - expected) / expected;
  double dof = double(deals.size()) - 1;
  EXPECT_LT(chi, dof + 6 * std::sqrt(2 * dof)) << deals.size() << " deals";
}

TEST(DealSampler, RespectsVoidsAndSizesInAFullHand) {
  // Mid-hand: 24 unseen cards; seat 2 has shown no trumps (suit 3) and no hearts, seat 3 no
  // diamonds, so the hearts and clubs must go to seats 1 and 3 and the diamonds to 1 and 2.
  HiddenCards h;
  h.seat = 0;
  for (int s = 0; s < kSuits; ++s)
    for (int r = 0; r < 6; ++r) h.unseen |= Bit(CardId(s, r * 2 + s % 2));
  h.sizes[0] = 8;
  h.sizes[1] = 8;
  h.sizes[2] = 8;
  h.sizes[3] = 8;
  h.voids[2] = 1 << 3 | 1 << 0;
  h.voids[3] = 1 << 2;
  DealSampler sampler(h);
  ASSERT_TRUE(sampler.Possible());
  Rng rng(3);
  for (int i = 0; i < 2000; ++i) {
    Mask hands[kSeats] = {};
    hands[0] = 12345;  // the seat's own entry is left alone
    sampler.Draw(rng, hands);
    ASSERT_EQ(hands[0], 12345u);
    ASSERT_EQ(hands[1] | hands[2] | hands[3], h.unseen);
    ASSERT_EQ(hands[1] & hands[2], 0u);
    ASSERT_EQ((hands[1] | hands[2]) & hands[3], 0u);
    for (int s = 1; s < 4; ++s) {
      ASSERT_EQ(Count(hands[s]), h.sizes[s]);
      for (int suit = 0; suit < kSuits; ++suit) {
        if (h.voids[s] >> suit & 1) {
          ASSERT_EQ(SuitCards(hands[s], suit), 0u);
        }
      }
    }
  }
}

TEST(DealSampler, SeesWhenNoDealFits) {
  HiddenCards h = SmallCase();
  h.voids[2] = 1 << 0;  // hearts (3 cards) now fit only seat 3's 2 places
  h.voids[1] = 1 << 0;
  EXPECT_FALSE(DealSampler(h).Possible());
  h = SmallCase();
  h.sizes[1] = 4;  // sizes no longer add up to the unseen cards
  EXPECT_FALSE(DealSampler(h).Possible());
}

}  // namespace
}  // namespace hokm::solver
