#include "platform/ui/tween.h"

#include <gtest/gtest.h>

#include "platform/runtime/scheduler.h"

namespace hokm::ui {
namespace {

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
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
      Scheduler::Instance().Advance(1.0 / 60);
  }
  Node node;
};

TEST(Ease, EndpointsAndShape) {
  for (Ease e : {Ease::kLinear, Ease::kInExpo, Ease::kOutExpo, Ease::kInOutExpo}) {
    EXPECT_FLOAT_EQ(ApplyEase(e, 0), 0);
    EXPECT_FLOAT_EQ(ApplyEase(e, 1), 1);
  }
  EXPECT_GT(ApplyEase(Ease::kOutExpo, 0.2f), 0.7f);  // fast start
  EXPECT_LT(ApplyEase(Ease::kInExpo, 0.8f), 0.3f);   // slow start
  EXPECT_FLOAT_EQ(ApplyEase(Ease::kInOutExpo, 0.5f), 0.5f);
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
  EXPECT_NEAR(node.position.x, 50, 2);
  RunFor(0.3);
  EXPECT_FLOAT_EQ(node.position.x, 100);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
  Node other;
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
  Scheduler::Instance().StopOwned(owner);
  b.KillTweens();
  const Vec2 aAt = a.position, bAt = b.scale;
  RunFor(1);
  EXPECT_EQ(a.position, aAt);
  EXPECT_EQ(b.scale, bAt);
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
  EXPECT_EQ(node.scale, (Vec2{1, 1}));
  EXPECT_EQ(other.position, (Vec2{0, 0}));
}

}  // namespace
}  // namespace hokm::ui
