#include <gtest/gtest.h>

#include "engine/motion/table_input.h"
#include "engine/table/game_manager.h"

namespace hokm {
namespace {

// Seat 0 holds hearts and a club; a heart was led. Pointer events as a touch layer sends them.
class TableInputTest : public ::testing::Test {
 protected:
  Random rng{9};
  GameManager gm{rng};
  TableInput input{gm, gm.allCards};
  std::vector<Card*> placed;
  std::vector<int> sent;

  Card& heart = gm.CardAt(CardType::Del, 5);
  Card& club = gm.CardAt(CardType::Khaj, 7);
  Card& otherHeart = gm.CardAt(CardType::Del, 9);

  void SetUp() override {
    Player& me = gm.table.players[0];
    for (Card* c : {&otherHeart, &heart, &club}) me.cards.push_back(c->Id());
    for (int i = 0; i < 3; ++i) {
      gm.CardAt(me.cards[i]).slotIndex = i;
      gm.CardAt(me.cards[i]).pose = Pose{float(i), -6, -0.01f * i, 0};
    }
    gm.table.fieldCards = {{{CardType::Del, 2}, 3}};
    gm.isGameStarted = gm.isOurTurn = true;
    input.placeCard = [this](Card& c) { placed.push_back(&c); };
  }

  void Pick(Card& c, float x, float y) {
    input.PointerDown(c);
    input.BeginDrag(c);
    input.Drag(c, x, y);
  }
  void Release(Card& c, bool overDropArea) {
    if (overDropArea) input.Drop(c);
    input.EndDrag(c);
    input.PointerUp(c);
  }
};

TEST_F(TableInputTest, LegalCardDroppedOnTheTableIsPlayedAndItsIndexSent) {
  input.sendIndex = [this](int i) { sent.push_back(i); };
  Pick(heart, 0.3f, -1);
  EXPECT_TRUE(input.isInDragging);
  EXPECT_FALSE(input.noPic);
  EXPECT_FLOAT_EQ(heart.pose.x, 0.3f);
  EXPECT_FLOAT_EQ(heart.scale, 1.1f);
  Release(heart, true);
  EXPECT_EQ(placed, std::vector<Card*>{&heart});
  EXPECT_EQ(sent, std::vector<int>{1});
  EXPECT_TRUE(input.isPlacedOnSlot);
  EXPECT_FALSE(input.isInDragging);
  EXPECT_FALSE(input.isFingerDown);
  EXPECT_FLOAT_EQ(heart.pose.x, 0.3f);  // settles where it was dropped
}

TEST_F(TableInputTest, WrongSuitShowsMarkerAndSnapsBackEvenOverTheDropArea) {
  Pick(club, 0.5f, -1);
  EXPECT_TRUE(input.noPic);
  Release(club, true);
  EXPECT_TRUE(placed.empty());
  EXPECT_FALSE(input.noPic);
  EXPECT_FALSE(input.isInDragging);
  EXPECT_EQ(input.dragCard, nullptr);
  EXPECT_FLOAT_EQ(club.pose.x, 2);
  EXPECT_FLOAT_EQ(club.pose.y, -6);
  EXPECT_FLOAT_EQ(club.pose.z, -0.02f);
  EXPECT_FLOAT_EQ(club.scale, 1);
  EXPECT_EQ(club.slotIndex, 2);
}

TEST_F(TableInputTest, SecondFingerCancelsTheFirstDragAndStartsNone) {
  Pick(heart, 0.5f, -2);
  ASSERT_TRUE(input.isInDragging);
  input.PointerDown(otherHeart);  // second finger
  EXPECT_FALSE(input.isInDragging);
  EXPECT_FLOAT_EQ(heart.pose.x, 1);  // back in its place
  EXPECT_FLOAT_EQ(heart.pose.y, -6);
  // Neither finger's further drag events pick anything up.
  input.BeginDrag(otherHeart);
  input.Drag(otherHeart, 0, 0);
  input.Drag(heart, 0, 0);
  EXPECT_FALSE(input.isInDragging);
  EXPECT_FLOAT_EQ(heart.pose.x, 1);
  input.Drop(heart);
  EXPECT_TRUE(placed.empty());
  // After both fingers lift a new touch drags again.
  Release(heart, false);
  input.PointerUp(otherHeart);
  Pick(heart, 0.2f, -1);
  EXPECT_TRUE(input.isInDragging);
}

TEST_F(TableInputTest, NoDragOutsideTheTurnOrWhileLocked) {
  struct Row {
    bool started, ourTurn, lock;
  };
  for (const Row& r : {Row{false, true, false}, Row{true, false, false}, Row{true, true, true}}) {
    gm.isGameStarted = r.started;
    gm.isOurTurn = r.ourTurn;
    gm.gameLock = r.lock;
    Pick(heart, 0, 0);
    EXPECT_FALSE(input.isInDragging);
    EXPECT_FLOAT_EQ(heart.pose.x, 1);
    Release(heart, true);
    EXPECT_TRUE(placed.empty());
  }
  // Another seat's card never moves.
  gm.isGameStarted = gm.isOurTurn = true;
  gm.gameLock = false;
  Card& theirs = gm.CardAt(CardType::Pik, 0);
  gm.table.players[1].cards.push_back(theirs.Id());
  Pick(theirs, 3, 3);
  EXPECT_FALSE(input.isInDragging);
}

// The table's own rules at seat 0: only seat 0's cards in hand may be dragged, play needs the
// turn without the lock, and sorting snaps each hand card to its layout entry and slot.
TEST(TableSeatZeroTest, DragPlayAndSortedLayout) {
  Random rng{4};
  GameManager gm{rng};
  gm.table.gameType = GameType::hokm;
  gm.ShuffelCards();
  gm.SortHandCards();
  Card& mine = gm.CardAt(gm.table.players[0].cards[0]);
  Card& theirs = gm.CardAt(gm.table.players[1].cards[0]);
  EXPECT_TRUE(gm.CanDrag(mine));
  EXPECT_FALSE(gm.CanDrag(theirs));
  ASSERT_TRUE(gm.table.PutInTrick(0, mine.Id()));
  EXPECT_FALSE(gm.CanDrag(mine));  // played: no longer in the hand
  EXPECT_FALSE(gm.CanPlay());
  gm.isGameStarted = gm.isOurTurn = true;
  EXPECT_TRUE(gm.CanPlay());
  gm.gameLock = true;
  EXPECT_FALSE(gm.CanPlay());

  gm.layout.PlaceHandAnchor(1);
  const auto hand = gm.HandCards(1);
  for (size_t i = 0; i < hand.size(); ++i) {
    EXPECT_EQ(hand[i]->slotIndex, static_cast<int>(i));
    const Pose want = gm.layout.World(gm.layout.anotherCardPositions[i]);
    EXPECT_FLOAT_EQ(hand[i]->pose.x, want.x);
    EXPECT_FLOAT_EQ(hand[i]->pose.rotation, want.rotation);
  }
}

}  // namespace
}  // namespace hokm
