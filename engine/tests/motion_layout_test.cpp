/*
 * Checks where hand cards belong and how they get there: the lookup of layout entries by hand
 * size, the closing up of a hand after cards are played, and the deal of a single card. The
 * movements are coroutines on a scheduler, with a per-step update that moves the cards. Expected
 * poses come from the layout's own tables, turned into world poses after the seat's anchor is
 * placed.
 */
#include <gtest/gtest.h>

#include "engine/motion/card_motion.h"
#include "engine/motion/hand_layout.h"
#include "engine/table/game_manager.h"
#include "platform/runtime/scheduler.h"

namespace hokm {
namespace {

// Rotation gets a tolerance ten times wider than the coordinates.
bool Same(const Pose& a, const Pose& b) {
  return std::abs(a.x - b.x) < 1e-4 && std::abs(a.y - b.y) < 1e-4 && std::abs(a.z - b.z) < 1e-4 &&
         std::abs(a.rotation - b.rotation) < 1e-3;
}

TEST(HandLayout, LayoutEntryByLengthWithOneCardFallback) {
  const TableLayout l = TableLayout::Default();
  // The first index is the hand size minus one, the second the card: card 2 of five is entry
  // [4][2].
  EXPECT_TRUE(Same(GetHandPosition(l, 5, 2), l.handCardsPosition[4][2]));
  EXPECT_TRUE(Same(GetAnotherHandPosition(l, 13, 12), l.anotherhandCardsPosition[12][12]));
  for (int bad : {0, -1, 14})
    EXPECT_TRUE(Same(GetHandPosition(l, bad, 0), l.handCardsPosition[0][0])) << bad;
  // A size outside 1 to 13 drops the card index too, giving [0][0] and not [0][3].
  EXPECT_TRUE(Same(GetAnotherHandPosition(l, 99, 3), l.anotherhandCardsPosition[0][0]));
}

class CorrectHands : public ::testing::Test {
 protected:
  Random rng{5};
  GameManager gm{rng};
  Scheduler sched;

  void SetUp() override {
    gm.ShuffelCards();
    gm.SortHandCards();
    // Must be registered before the scheduler advances, since the coroutines rely on this update
    // to carry the cards along.
    sched.AddUpdate([this](double dt) { UpdateTableMotion(gm.allCards, dt); });
  }
};

TEST_F(CorrectHands, AllCardsMoveTogetherToTheLayoutForTheNewSize) {
  for (int seat : {0, 2}) {
    gm.table.players[seat].cards.resize(5);  // eight cards have been played
    const std::vector<Card*> hand = gm.HandCards(seat);
    for (Card* c : hand) c->scale = 0.7f;
    const double d = 0.55 * 0.5;
    sched.Start(CorrectHandsCardAfterPlace(gm.layout, seat, hand, d));
    sched.Advance(d / 2);
    // Halfway through the 0.275 s every card is already moving, which rules out one card starting
    // after another.
    for (Card* c : hand) EXPECT_TRUE(c->isInGoToPosition);
    sched.RunUntilIdle();
    // The layout holds one anchor for whichever seat was placed last, so it is set again before
    // world poses are computed.
    gm.layout.PlaceHandAnchor(seat);
    for (int i = 0; i < 5; ++i) {
      const Pose want = gm.layout.World(HandPositionFor(gm.layout, seat, 5, i));
      EXPECT_TRUE(Same(hand[i]->pose, want)) << "seat " << seat << " card " << i;
      // The odd scale of 0.7 set beforehand shows that the move leaves a card's size alone.
      EXPECT_FLOAT_EQ(hand[i]->scale, 0.7f);
      EXPECT_FALSE(hand[i]->isInGoToPosition);
    }
  }
}

TEST_F(CorrectHands, EmptyHandDoesNothingAndZeroTimeIsImmediate) {
  gm.table.players[1].cards.clear();
  // The clock is never advanced here, so the routine must finish within Start itself.
  EXPECT_FALSE(
      sched.IsRunning(sched.Start(CorrectHandsCardAfterPlace(gm.layout, 1, gm.HandCards(1), 1.0))));
  gm.table.players[3].cards.resize(1);
  EXPECT_FALSE(
      sched.IsRunning(sched.Start(CorrectHandsCardAfterPlace(gm.layout, 3, gm.HandCards(3), 0))));
  gm.layout.PlaceHandAnchor(3);
  EXPECT_TRUE(
      Same(gm.HandCards(3)[0]->pose, gm.layout.World(GetAnotherHandPosition(gm.layout, 1, 0))));
}

TEST_F(CorrectHands, DealSendsCardToItsFullLayoutEntryAndSlot) {
  Card& mine = gm.CardAt(gm.table.players[0].cards[3]);
  Card& theirs = gm.CardAt(gm.table.players[1].cards[3]);
  // Both cards begin face down, so the later difference comes from the deal: seat 0's card turns
  // up, seat 1's does not.
  mine.faceUp = theirs.faceUp = false;
  sched.Start(DealCardToHand(gm.layout, *gm.view, mine, 0, 3, 1, 0.11));
  sched.Start(DealCardToHand(gm.layout, *gm.view, theirs, 1, 3, 1, 0.11));
  sched.RunUntilIdle();
  EXPECT_TRUE(mine.faceUp);
  EXPECT_FALSE(theirs.faceUp);
  EXPECT_EQ(mine.slotIndex, 3);
  gm.layout.PlaceHandAnchor(1);
  EXPECT_TRUE(Same(theirs.pose, gm.layout.World(gm.layout.anotherCardPositions[3])));
}

}  // namespace
}  // namespace hokm
