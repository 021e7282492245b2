/*
 * Checks where hand cards go: the lookup of a layout entry by hand size, the relaying of a hand
 * after a play and the dealing of a single card. The fixture deals a shuffled, sorted table and
 * keeps a Card for each CardId, so rules and motion speak of the same cards. Layout entries are
 * local to the hand anchor, so a test places the anchor on the seat before turning an expected
 * entry into a world pose.
 */
#include <gtest/gtest.h>

#include "engine/motion/card_motion.h"
#include "engine/motion/hand_layout.h"
#include "engine/rules/table.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm {
namespace {

// Rotations are compared as plain numbers, so 0 and 360 count as different.
bool Same(const Pose& a, const Pose& b) {
  return std::abs(a.x - b.x) < 1e-4 && std::abs(a.y - b.y) < 1e-4 && std::abs(a.z - b.z) < 1e-4 &&
         std::abs(a.rotation - b.rotation) < 1e-3;
}

TEST(HandLayout, LayoutEntryByLengthWithOneCardFallback) {
  const TableLayout l = TableLayout::Default();
  EXPECT_TRUE(Same(GetHandPosition(l, 5, 2), l.handCardsPosition[4][2]));
  EXPECT_TRUE(Same(GetAnotherHandPosition(l, 13, 12), l.anotherhandCardsPosition[12][12]));
  // A size outside 1 to 13 has no layout and gets the one-card entry. The requested index is
  // dropped as well: size 99 with index 3 still gives [0][0].
  for (int bad : {0, -1, 14})
    EXPECT_TRUE(Same(GetHandPosition(l, bad, 0), l.handCardsPosition[0][0])) << bad;
  EXPECT_TRUE(Same(GetAnotherHandPosition(l, 99, 3), l.anotherhandCardsPosition[0][0]));
}

class CorrectHands : public ::testing::Test {
 protected:
  Random rng{5};
  Table table;
  std::array<Card, kDeckSize> cards{};
  TableLayout layout = TableLayout::Default();
  CardView view;
  Scheduler sched;

  void SetUp() override {
    for (int i = 0; i < kDeckSize; ++i) {
      // cards[i] must be the card whose Index() is i, since HandCards finds a card by that index.
      cards[i].type = CardId::FromIndex(i).type;
      cards[i].number = CardId::FromIndex(i).number;
    }
    table.gameType = GameType::hokm;
    table.ShuffelCards(rng);
    for (int s = 0; s < kSeatCount; ++s) table.SortHand(s);
    sched.AddUpdate([this](double dt) { UpdateTableMotion(cards, dt); });
  }
  // The pointers keep hand order, so element i belongs at layout entry i.
  std::vector<Card*> HandCards(int seat) {
    std::vector<Card*> out;
    for (CardId c : table.players[seat].cards) out.push_back(&cards[c.Index()]);
    return out;
  }
};

TEST_F(CorrectHands, AllCardsMoveTogetherToTheLayoutForTheNewSize) {
  for (int seat : {0, 2}) {
    table.players[seat].cards.resize(5);  // eight cards have been played
    const std::vector<Card*> hand = HandCards(seat);
    // A scale other than 1 shows that relaying keeps the scale each card already has.
    for (Card* c : hand) c->scale = 0.7f;
    const double d = 0.55 * 0.5;
    sched.Start(CorrectHandsCardAfterPlace(layout, seat, hand, d));
    sched.Advance(d / 2);
    // Halfway through the time every card must be moving; cards sent one after another would fail
    // here.
    for (Card* c : hand) EXPECT_TRUE(c->isInGoToPosition);
    sched.RunUntilIdle();
    layout.PlaceHandAnchor(seat);
    for (int i = 0; i < 5; ++i) {
      const Pose want = layout.World(HandPositionFor(layout, seat, 5, i));
      EXPECT_TRUE(Same(hand[i]->pose, want)) << "seat " << seat << " card " << i;
      EXPECT_FLOAT_EQ(hand[i]->scale, 0.7f);
      EXPECT_FALSE(hand[i]->isInGoToPosition);
    }
  }
}

TEST_F(CorrectHands, EmptyHandDoesNothingAndZeroTimeIsImmediate) {
  table.players[1].cards.clear();
  // Both an empty hand and a zero duration finish inside Start, so nothing is left running
  // although the clock never advances.
  EXPECT_FALSE(
      sched.IsRunning(sched.Start(CorrectHandsCardAfterPlace(layout, 1, HandCards(1), 1.0))));
  table.players[3].cards.resize(1);
  EXPECT_FALSE(
      sched.IsRunning(sched.Start(CorrectHandsCardAfterPlace(layout, 3, HandCards(3), 0))));
  layout.PlaceHandAnchor(3);
  EXPECT_TRUE(Same(HandCards(3)[0]->pose, layout.World(GetAnotherHandPosition(layout, 1, 0))));
}

TEST_F(CorrectHands, DealSendsCardToItsFullLayoutEntryAndSlot) {
  Card& mine = cards[table.players[0].cards[3].Index()];
  Card& theirs = cards[table.players[1].cards[3].Index()];
  mine.faceUp = theirs.faceUp = false;
  sched.Start(DealCardToHand(layout, view, mine, 0, 3, 1, 0.11));
  // No anchor is placed beforehand, so the deal has to put it on its own seat. The two deals
  // overlap, and each card must keep the target worked out for its seat.
  sched.Start(DealCardToHand(layout, view, theirs, 1, 3, 1, 0.11));
  sched.RunUntilIdle();
  EXPECT_TRUE(mine.faceUp);
  EXPECT_FALSE(theirs.faceUp);
  EXPECT_EQ(mine.slotIndex, 3);
  layout.PlaceHandAnchor(1);
  EXPECT_TRUE(Same(theirs.pose, layout.World(layout.anotherCardPositions[3])));
}

}  // namespace
}  // namespace hokm
