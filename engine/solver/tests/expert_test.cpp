#include "engine/solver/expert.h"

#include <gtest/gtest.h>

#include "engine/solver/tests/random_position.h"

namespace hokm::solver::testing {
namespace {

// The seat's view of a position with every card known, as the table would show it.
SeatView ViewOf(const Position& p, Mask played, const uint8_t voids[kSeats]) {
  SeatView v = ViewOfSeatToMove(p);
  v.played = played;
  for (int s = 0; s < kSeats; ++s) v.voids[s] = voids[s];
  return v;
}

// Whole hands with four Experts on small budgets: every view is one a seat can have, every card
// is legal, and the hand runs to its end.
TEST(Expert, PlaysWholeHandsWithLegalCards) {
  std::mt19937_64 rng(21);
  ExpertOptions options;
  options.budgetMs = 5;
  options.maxSamples = 6;
  options.tableBits = 14;
  Expert expert(options);
  const Variant kVariants[] = {Variant::hokm, Variant::naras, Variant::saras, Variant::taknaras};
  for (int hand = 0; hand < 8; ++hand) {
    Position p = RandomPosition(rng, 13, 0, 0, kVariants[hand % 4], 0);
    Mask played = 0;
    uint8_t voids[kSeats] = {};
    while (p.tricks[0] < 7 && p.tricks[1] < 7) {
      SeatView v = ViewOf(p, played, voids);
      ASSERT_EQ(CheckView(v), "");
      ExpertChoice c = expert.ChooseCard(v);
      ASSERT_TRUE(LegalCards(p) & Bit(c.card)) << "hand " << hand;
      if (p.trickSize > 0 && SuitOf(c.card) != SuitOf(p.trick[0]))
        voids[p.ToMove()] |= 1 << SuitOf(p.trick[0]);
      played |= Bit(c.card);
      p = BruteForce::After(p, c.card);
    }
  }
}

// At 6-0 the master trump wins the seventh trick in a row, a kot, whatever the others hold; a
// low heart or diamond can be beaten, and the hand is then won without the kot.
TEST(Expert, CashesTheKot) {
  SeatView v;
  v.seat = 0;
  v.leader = 0;
  v.variant = Variant::hokm;
  v.trump = 1;
  v.hakem = 1;
  v.tricks[0] = 6;
  v.ownHand = Bit(CardId(1, 12));
  for (int r = 0; r < 3; ++r) v.ownHand |= Bit(CardId(0, r)) | Bit(CardId(2, r));
  // Played: all clubs and the spades two to queen; the king of spades and the hearts and
  // diamonds above the four are out.
  v.played = SuitMask(3) | (SuitMask(1) & ~Bit(CardId(1, 11)) & ~Bit(CardId(1, 12)));
  ASSERT_EQ(CheckView(v), "");
  Expert expert;
  ExpertChoice c = expert.ChooseCard(v);
  EXPECT_EQ(c.card, CardId(1, 12));
  EXPECT_FALSE(c.fallback);
  EXPECT_GT(c.samples, 0);
}

// No time at all still gives a legal card at once, from the plain rules.
TEST(Expert, FallsBackWhenNoDealCanBeSolved) {
  std::mt19937_64 rng(8);
  ExpertOptions options;
  options.budgetMs = 0;
  Expert expert(options);
  for (int rep = 0; rep < 20; ++rep) {
    Position p = RandomPosition(rng, 13, 0, 0, Variant::hokm, rep % 4);
    Mask played = 0;
    for (int i = 0; i < p.trickSize; ++i) played |= Bit(p.trick[i]);
    uint8_t voids[kSeats] = {};
    ExpertChoice c = expert.ChooseCard(ViewOf(p, played, voids));
    ASSERT_TRUE(LegalCards(p) & Bit(c.card));
    EXPECT_TRUE(c.forced || c.fallback || c.samples > 0);
  }
}

// With too few deals solved, the rule cards of the weighed pool vote, each deal by its weight:
// the heavier card wins although more deals named the other.
TEST(Expert, TooFewDealsLeaveTheChoiceToTheWeighedRuleCards) {
  std::mt19937_64 rng(4);
  ExpertOptions options;
  options.budgetMs = 0;
  options.trumpHint = false;
  Expert expert(options);
  Position p = RandomPosition(rng, 13, 0, 0, Variant::hokm, 0);
  uint8_t voids[kSeats] = {};
  SeatView v = ViewOf(p, 0, voids);
  Mask legal = LegalCards(v);
  ASSERT_GE(Count(legal), 2);
  int light = Lowest(legal), heavy = Highest(legal);
  int calls = 0;
  auto weigh = [&](const Mask[kSeats]) {
    // Two of every three deals name the light card, with a tenth of the weight.
    Expert::DealJudgement j;
    bool lightOne = calls++ % 3 != 2;
    j.ruleCard = lightOne ? light : heavy;
    j.weight = lightOne ? 0.1 : 1;
    return j;
  };
  ExpertChoice c = expert.ChooseCard(v, weigh);
  EXPECT_TRUE(c.voted);
  EXPECT_EQ(c.card, heavy);
  EXPECT_GT(calls, 0);
}

// A decision made a slice at a time, each slice too short for most solves, chooses what
// the whole decision at once chooses from the same seed: the pool is drawn across slices, and a
// deal whose solve a slice cut short is solved again in the next, not replaced.
TEST(Expert, ThinkingInSlicesChoosesAsThinkingAtOnce) {
  std::mt19937_64 rng(33);
  ExpertOptions options;
  options.budgetMs = 60000;  // every deal is solved: the choice depends on the seed alone
  options.maxSamples = 10;
  // Deals weigh more the more trumps the next seat holds, so the pool matters.
  auto weigh = [](const Mask hands[kSeats]) {
    Expert::DealJudgement j;
    j.weight = 1 + Count(hands[1] & SuitMask(0));
    j.ruleCard = -1;
    return j;
  };
  struct Case {
    int left, onTable;
    Variant variant;
  } cases[] = {{8, 0, Variant::hokm},   {9, 1, Variant::hokm},  {9, 2, Variant::naras},
               {10, 3, Variant::saras}, {10, 0, Variant::hokm}, {8, 1, Variant::taknaras}};
  int cutShort = 0;
  for (const Case& k : cases) {
    Position p = RandomPosition(rng, k.left, 0, 13 - k.left, k.variant, k.onTable);
    Mask played = kDeck & ~(p.hands[0] | p.hands[1] | p.hands[2] | p.hands[3]);
    uint8_t voids[kSeats] = {};
    SeatView v = ViewOf(p, played, voids);
    ASSERT_EQ(CheckView(v), "");
    Expert whole(options), sliced(options);
    ExpertChoice once = whole.ChooseCard(v, weigh);
    sliced.Begin(v, weigh);
    int slices = 1;
    while (!sliced.Work(sliced.Now() + std::chrono::microseconds(300))) ++slices;
    const ExpertChoice& inSlices = sliced.Choice();
    EXPECT_EQ(inSlices.card, once.card) << k.left << " left, " << k.onTable << " on the table";
    EXPECT_EQ(inSlices.samples, once.samples);
    EXPECT_EQ(inSlices.value, once.value);
    EXPECT_EQ(inSlices.forced, once.forced);
    if (!once.forced) EXPECT_EQ(once.samples, options.maxSamples);
    cutShort += slices > 1;
  }
  EXPECT_GE(cutShort, 4);
}

}  // namespace
}  // namespace hokm::solver::testing
