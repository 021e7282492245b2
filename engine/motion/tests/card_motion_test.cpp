/*
 * Drives card moves, flips and drag mode on a scheduler whose clock advances only when a test says
 * so, and reads the card between frames. The fixture registers UpdateTableMotion as the frame
 * update, which carries a move forward while its routine waits. A test therefore starts a routine,
 * steps some frames to look at the middle, then runs until idle to look at the end. The last test
 * does the same for MoveScript, which has its own update and its own rotation limit.
 */
#include <gtest/gtest.h>

#include "engine/motion/card_motion.h"
#include "engine/motion/move_script.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm {
namespace {

struct CountingView : CardView {
  int shoves = 0;
  void PlayShoveSound() override { ++shoves; }
};

// One table drawn frame by frame on a virtual clock.
class CardMotion : public ::testing::Test {
 protected:
  Random rng{3};
  std::array<Card, kDeckSize> cards{};
  CountingView view;
  Scheduler sched;
  Card& card = cards[0];

  void SetUp() override {
    sched.AddUpdate([this](double dt) { UpdateTableMotion(cards, dt); });
  }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) sched.Advance(dt);
  }
};

TEST_F(CardMotion, TimeZeroMovePlacesScalesAndTurnsInTheSameFrame) {
  card.pose = {1, 1, 1, 30};
  // With no time to wait, the routine finishes inside Start, so the result is checked without
  // advancing the clock.
  const auto h = sched.Start(GoToPositionWithScale(card, Pose{3, -2, 0.5f, 0}, 0.4f, 0, 90));
  EXPECT_FALSE(sched.IsRunning(h));
  EXPECT_FLOAT_EQ(card.pose.x, 3);
  EXPECT_FLOAT_EQ(card.pose.y, -2);
  EXPECT_FLOAT_EQ(card.pose.z, 0.5f);
  EXPECT_FLOAT_EQ(card.pose.rotation, 90);
  EXPECT_FLOAT_EQ(card.scale, 0.4f);
  EXPECT_FALSE(card.isInGoToPosition);
}

TEST_F(CardMotion, MoveInterpolatesXyThenSnapsEverything) {
  card.pose = {0, 0, 2, 0};
  card.scale = 1;
  sched.Start(GoToPositionWithScale(card, Pose{4, 2, 7, 0}, 0.5f, 1.0, 40));
  // Half of the one second has passed: x is halfway from 0 to 4, scale halfway from 1 to 0.5 and
  // rotation halfway from 0 to 40.
  Frames(2, 0.25);
  EXPECT_NEAR(card.pose.x, 2, 1e-4);
  EXPECT_NEAR(card.pose.y, 1, 1e-4);
  EXPECT_NEAR(card.scale, 0.75f, 1e-4);
  EXPECT_NEAR(card.pose.rotation, 20, 1e-3);
  EXPECT_FLOAT_EQ(card.pose.z, 2);  // depth only at the end
  EXPECT_TRUE(card.isInGoToPosition);
  sched.RunUntilIdle();
  EXPECT_FLOAT_EQ(card.pose.x, 4);
  EXPECT_FLOAT_EQ(card.pose.z, 7);
  EXPECT_FLOAT_EQ(card.pose.rotation, 40);
  EXPECT_FALSE(card.isInGoToPosition);
}

TEST_F(CardMotion, OvertakenMotionLeavesTheNewerOneAlone) {
  card.pose = {0, 0, 0, 0};
  sched.Start(GoToPositionWithScale(card, Pose{4, 0, 0, 0}, 1, 1.0, 0));
  Frames(1, 0.5);
  // The second move starts from x = 2, where the first has got to. If the first still applied its
  // end, x would jump to 4 and isInGoToPosition would be cleared under the newer move.
  sched.Start(GoToPositionWithScale(card, Pose{-4, 0, 0, 0}, 1, 2.0, 0));
  Frames(2, 0.5);  // the first move ends here
  EXPECT_TRUE(card.isInGoToPosition);
  EXPECT_LT(card.pose.x, 2);
  sched.RunUntilIdle();
  EXPECT_FLOAT_EQ(card.pose.x, -4);

  card.faceUp = false;
  sched.Start(RotateToShowAnimation(card, 1.0));
  Frames(1, 0.25);
  // The same rule for flips: the first would turn the face up 0.5 s after its start, but the
  // second takes over at 0.25 s.
  sched.Start(RotateToBackAnimation(card, 2.0));
  Frames(2, 0.25);  // the first flip's half time: it no longer turns the face up
  EXPECT_FALSE(card.faceUp);
  sched.RunUntilIdle();
  EXPECT_FALSE(card.faceUp);
  EXPECT_EQ(card.rotationY, 0);
}

// Differences beyond the limit wrap by a full turn: 355 to 5 is -350 and becomes +10. Those within
// it are kept even when they go the long way, as with -280 and 288. A wrapped turn ends at start
// plus turn, so 0 to 350 ends at -10, the same angle.
TEST_F(CardMotion, RotationTakesTheShortWayAcross310Degrees) {
  struct Row {
    float from, to, turn, end;
  };
  const Row rows[] = {{355, 5, 10, 5},
                      {350, 0, 10, 0},
                      {0, 350, -10, -10},
                      {300, 20, -280, 20},
                      {-9, 279, 288, 279}};
  for (const Row& r : rows) {
    card.pose.rotation = r.from;
    sched.Start(GoToPositionWithScale(card, Pose{}, 1, 2.0, r.to));
    // co_rotate is a speed in degrees per second, so multiplying by the 2 s duration gives the
    // whole turn.
    EXPECT_NEAR(card.co_rotate * 2.0, r.turn, 1e-3) << r.from << " -> " << r.to;
    sched.RunUntilIdle();
    EXPECT_NEAR(card.pose.rotation, r.end, 1e-4) << r.from << " -> " << r.to;
  }
}

TEST_F(CardMotion, FlipTurnsEdgeOnAndSwitchesFaceAtHalfTime) {
  card.pose = {1, 2, 3, 15};
  card.scale = 1;
  card.faceUp = false;
  sched.Start(RotateToShowAnimation(card, 1.0));
  Frames(1, 0.25);
  EXPECT_FALSE(card.faceUp);
  EXPECT_NEAR(card.rotationY, 45, 1e-3);
  EXPECT_NEAR(card.pose.x, 1.15f, 1e-4);
  EXPECT_NEAR(card.scale, 1.05f, 1e-4);
  Frames(1, 0.25);  // half time
  EXPECT_TRUE(card.faceUp);
  EXPECT_NEAR(card.rotationY, 90, 1e-3);
  EXPECT_NEAR(card.pose.y, 2.3f, 1e-4);
  Frames(1, 0.25);
  EXPECT_NEAR(card.rotationY, 45, 1e-3);
  sched.RunUntilIdle();
  EXPECT_EQ(card.rotationY, 0);
  EXPECT_FLOAT_EQ(card.pose.x, 1);
  EXPECT_FLOAT_EQ(card.pose.y, 2);
  EXPECT_FLOAT_EQ(card.pose.rotation, 15);
  EXPECT_FLOAT_EQ(card.scale, 1);

  sched.Start(RotateToBackAnimation(card, 0));
  EXPECT_FALSE(card.faceUp);  // no time: at once
}

TEST_F(CardMotion, CompositeMovesPlaySoundThenTravelThenTurn) {
  card.faceUp = false;
  const auto h = sched.Start(PutCardToHand(view, card, Pose{2, 0, 0, 0}, 1, 0.5, 0));
  EXPECT_EQ(view.shoves, 1);
  Frames(1, 0.5);
  EXPECT_FLOAT_EQ(card.pose.x, 2);
  EXPECT_FALSE(card.faceUp);
  // The travel took 0.5 s and the flip takes another 0.5 s, so this frame reaches the flip's half
  // time at 0.75 s.
  Frames(1, 0.25);
  EXPECT_TRUE(card.faceUp);
  sched.RunUntilIdle();
  EXPECT_FALSE(sched.IsRunning(h));
  EXPECT_NEAR(sched.time(), 1.0, 1e-9);

  // Each zero-time run completes inside Start. The turn is a whole number of degrees from -7 to 6;
  // the upper bound 7 is never drawn.
  for (int i = 0; i < 50; ++i) {
    sched.Start(PlaceCardFromOtherPlayer(view, rng, card, Pose{}, 1, 0));
    EXPECT_GE(card.pose.rotation, -7);
    EXPECT_LE(card.pose.rotation, 6);
    EXPECT_EQ(card.pose.rotation, static_cast<int>(card.pose.rotation));
  }
}

TEST_F(CardMotion, DragModeLiftsIntoTheTopLayerAndBack) {
  card.slotIndex = 4;
  card.pose.z = -0.04f;
  EnableDragMode(card);
  EXPECT_FLOAT_EQ(card.scale, 1.1f);
  EXPECT_TRUE(card.inDragLayer);
  // Lifting gives up the slot but remembers it, so leaving drag mode can put the card back in slot
  // 4.
  EXPECT_EQ(card.slotIndex, -1);
  EXPECT_EQ(card.pose.z, 0);
  DisableDragMode(card);
  EXPECT_EQ(card.slotIndex, 4);
  EXPECT_FLOAT_EQ(card.scale, 1);
}

TEST(MoveScriptTest, TurnsBelow270AndSnapsOnlyPositionAndScale) {
  Scheduler sched;
  MoveScript picture;
  picture.scale = 2;
  sched.AddUpdate([&](double dt) { picture.Update(dt); });
  sched.Start(picture.GoToPositionWithScale(Pose{1, 1, 0, 0}, 1, 0.2, 300));
  // 300 is over this class's limit of 270 and becomes -60, a speed of -300 degrees per second. The
  // first 0.15 s frame turns the picture to -45, and the frame that ends the move leaves that
  // angle as it is.
  EXPECT_NEAR(picture.co_rotate * 0.2, -60, 1e-3);
  sched.Advance(0.15);
  sched.Advance(0.15);  // past the end: position and scale snap, rotation keeps its overshoot
  EXPECT_FLOAT_EQ(picture.pose.x, 1);
  EXPECT_FLOAT_EQ(picture.scale, 1);
  EXPECT_NEAR(picture.pose.rotation, -45, 1e-3);
  EXPECT_FALSE(picture.isInGoToPosition);
}

}  // namespace
}  // namespace hokm
