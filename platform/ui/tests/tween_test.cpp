/*
 * Steps the shared Scheduler in sixtieths of a second and compares node values partway through a
 * tween and after its end. The fixture resets the scheduler before each test, so no earlier tween
 * is left running. Easing curves are checked directly through ApplyEase, without the scheduler.
 */
#include "platform/ui/tween.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/scheduler.h"

namespace hokm::ui {
namespace {

// With linear easing the expected value at a given time is a plain proportion, so tests can check
// the halfway point.
TweenOptions Linear(bool unscaled = false, uint64_t owner = 0) {
  TweenOptions o;
  o.ease = Ease::kLinear;
  o.unscaled = unscaled;
  o.owner = owner;
  return o;
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Scheduler::ResetInstance(); }
  void RunFor(double seconds) {
    // Adding a half rounds to the nearest frame, so a product just under a whole number does not
    // lose one: 0.25 seconds is 15 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
      Scheduler::Instance().Advance(1.0 / 60);
  }
  Node node;
};

TEST(Ease, EndpointsAndShape) {
  for (Ease e : {Ease::kLinear, Ease::kInExpo, Ease::kOutExpo, Ease::kInOutExpo, Ease::kInQuad,
                 Ease::kOutQuad, Ease::kInOutQuad, Ease::kInSine, Ease::kOutSine, Ease::kInOutSine,
                 Ease::kInBack, Ease::kOutBack}) {
    EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-6);
    EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-6);
  }
  EXPECT_GT(ApplyEase(Ease::kOutExpo, 0.2f), 0.7f);  // fast start
  EXPECT_LT(ApplyEase(Ease::kInExpo, 0.8f), 0.3f);   // slow start
  EXPECT_FLOAT_EQ(ApplyEase(Ease::kInOutExpo, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(ApplyEase(Ease::kInQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(ApplyEase(Ease::kOutQuad, 0.5f), 0.75f);
  EXPECT_NEAR(ApplyEase(Ease::kOutSine, 0.5f), 0.7071f, 1e-4);
  EXPECT_FLOAT_EQ(ApplyEase(Ease::kInOutSine, 0.5f), 0.5f);
  // Back: past the end on the way out (about 10 %), behind the start on the way in.
  float most = 0;
  // Samples the curve in steps of 0.01 to find its peak, which lies before t = 1.
  for (float t = 0; t <= 1; t += 0.01f) most = std::max(most, ApplyEase(Ease::kOutBack, t));
  EXPECT_NEAR(most, 1.1f, 0.01f);
  EXPECT_LT(ApplyEase(Ease::kInBack, 0.3f), 0);
}

TEST_F(TweenTest, RotationAndColourReachTheirTargets) {
  node.rotation = 350;
  node.color = {0, 100, 200, 255};
  tween::Rotate(node, 10, 0.5, Linear());
  tween::Tint(node, {255, 0, 100, 0}, 0.5, Linear());
  RunFor(0.25);
  // Halfway from 350 to 10 is 180. The short way through 360 would be near 0 or 360 here.
  EXPECT_NEAR(node.rotation, 180, 1);  // as asked: the long way down from 350
  EXPECT_NEAR(node.color.r, 128, 2);
  EXPECT_NEAR(node.color.a, 128, 2);
  RunFor(0.3);
  EXPECT_FLOAT_EQ(node.rotation, 10);
  EXPECT_EQ(node.color, (Color{255, 0, 100, 0}));
}

TEST_F(TweenTest, SequencePlaysItsStepsInOrderAndStopsWhenKilled) {
  std::vector<std::string> log;
  auto play = [&] {
    return tween::Sequence()
        .Then([&](TweenOptions o) {
          // The sequence passes its own onComplete in the options to move on to the next step. A
          // step that sets another must keep the old one and call it, or the sequence would stop
          // here; `next` is copied before the assignment replaces it.
          o.onComplete = [&, next = o.onComplete] {
            log.push_back("moved");
            next();
          };
          return tween::Move(node, {100, 0}, 0.5, o);
        })
        .Wait(0.25)
        .Call([&] { log.push_back("called"); })
        .Then([&](TweenOptions o) {
          return tween::Scale(node, {2, 2}, 0.5, o);
        })
        .Play(0);
  };
  // The move ends at 0.5 seconds, the wait at 0.75 and the scale at 1.25. The checks fall at 0.5,
  // 0.7, 0.8 and 1.3.
  TweenHandle whole = play();
  RunFor(0.5);
  EXPECT_EQ(log, std::vector<std::string>{"moved"});
  RunFor(0.2);
  EXPECT_EQ(log.size(), 1u);  // still waiting
  RunFor(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "called"}));
  EXPECT_TRUE(whole.IsActive());
  RunFor(0.5);
  EXPECT_EQ(node.scale, (Vec2{2, 2}));
  EXPECT_FALSE(whole.IsActive());

  node.position = {};
  node.scale = {1, 1};
  log.clear();
  TweenHandle killed = play();
  // Halfway through the move, so its completion is still to come and must not be logged after the
  // kill.
  RunFor(0.25);
  killed.Kill();
  const Vec2 at = node.position;
  RunFor(2);
  EXPECT_EQ(node.position, at);  // the running step stops too
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(node.scale, (Vec2{1, 1}));
}

TEST_F(TweenTest, MoveReachesTargetAfterDelayAndCallsBack) {
  bool done = false;
  TweenOptions options = Linear();
  options.delay = 0.25;
  options.onComplete = [&] { done = true; };
  tween::Move(node, {100, 0}, 0.5, options);
  RunFor(0.25);
  EXPECT_FLOAT_EQ(node.position.x, 0);
  RunFor(0.25);
  // Half of the move's 0.5 seconds has passed after the delay. One frame is worth about 3.3, so a
  // tolerance of 2 catches a start that is one frame late.
  EXPECT_NEAR(node.position.x, 50, 2);
  RunFor(0.3);
  EXPECT_FLOAT_EQ(node.position.x, 100);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
  Node other;
  // Scaled time stands still from here, so the second fade must not change its node at all.
  Scheduler::Instance().SetTimeScale(0);
  tween::Fade(node, 0, 0.3, Linear(true));
  tween::Fade(other, 0, 0.3, Linear());
  RunFor(0.5);
  EXPECT_FLOAT_EQ(node.alpha, 0);
  EXPECT_FLOAT_EQ(other.alpha, 1);
}

TEST_F(TweenTest, StopsWithItsOwnerAndWhenTheNodeKillsItsTweens) {
  const uint64_t owner = Scheduler::Instance().NewOwner();
  Node a, b;
  tween::Move(a, {100, 0}, 1, Linear(false, owner));
  tween::Scale(b, {3, 3}, 1, Linear());
  RunFor(0.5);
  // Reaches the tween on `a` alone; the one on `b` was started without this owner and is stopped
  // through its node instead.
  Scheduler::Instance().StopOwned(owner);
  b.KillTweens();
  const Vec2 aAt = a.position, bAt = b.scale;
  RunFor(1);
  EXPECT_EQ(a.position, aAt);
  EXPECT_EQ(b.scale, bAt);
  // Shows that the tween had been running, as a node that stayed at its start would pass the check
  // above.
  EXPECT_GT(aAt.x, 0);
}

TEST_F(TweenTest, PunchAndShakeEndWhereTheyStarted) {
  node.position = {10, 20};
  Node other;
  tween::PunchScale(node, {0.3f, 0.3f}, 0.4);
  tween::Shake(other, 5, 0.4);
  RunFor(0.2);
  EXPECT_NE(node.scale, (Vec2{1, 1}));
  RunFor(0.3);
  // Compared exactly: the effect has to put the starting value back, not merely come close to it.
  EXPECT_EQ(node.scale, (Vec2{1, 1}));
  EXPECT_EQ(other.position, (Vec2{0, 0}));
}

}  // namespace
}  // namespace hokm::ui
