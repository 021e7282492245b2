/*
 * Drives the trump countdown on a hand-advanced scheduler and checks its text, its progress
 * fraction and the suit number passed to the callback when time runs out. Seeded generators make
 * every run repeatable, and the scheduler's real clock, not its scaled one, measures the length.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/rules/card_type.h"
#include "engine/table/hokm_timer.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm {
namespace {

TEST(HokmTimerTest, CountsRealSecondsAndNamesARandomSuit) {
  std::set<int> named;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Scheduler sched;
    sched.SetTimeScale(0);  // a frozen table does not stop the countdown
    Random rng{seed};
    std::vector<int> calls;
    HokmTimer timer(sched, rng, [&](int c) { calls.push_back(c); });
    timer.Start(false, 3);
    EXPECT_EQ(timer.txttimer, "3");
    EXPECT_FLOAT_EQ(timer.imgprogress, 1);
    sched.Advance(1.0);
    EXPECT_EQ(timer.txttimer, "2");
    // Progress is the share of time still left: one of three seconds has gone, so 2/3 remains.
    EXPECT_NEAR(timer.imgprogress, 2.0f / 3, 1e-6);
    sched.RunUntilIdle();
    EXPECT_NEAR(sched.realtime(), 3.0, 1e-9);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0], 0);
    EXPECT_LT(calls[0], kSuitCount);
    EXPECT_FALSE(timer.IsRunning());
    named.insert(calls[0]);
  }
  // One seed yields one suit, so only the set gathered over all forty seeds can show that none is
  // left out.
  EXPECT_EQ(named.size(), 4u);
}

TEST(HokmTimerTest, StopHidesThePanelAndOfflineHidesTheTimer) {
  Scheduler sched;
  Random rng{1};
  int calls = 0;
  HokmTimer timer(sched, rng, [&](int) { ++calls; });
  timer.hokmPanel = true;
  timer.StartTimer(true, 5);
  sched.Advance(1.0);
  // Stopped with four of five seconds left; draining the scheduler afterwards proves that no stale
  // countdown still fires.
  timer.StartTimer(false, 5);
  sched.RunUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(timer.hokmPanel);
  timer.StartTimer(true, 2);  // a fresh countdown from the new total
  EXPECT_EQ(timer.txttimer, "2");
  sched.RunUntilIdle();
  EXPECT_EQ(calls, 1);

  HokmTimer offline(sched, rng, [&](int) { ++calls; });
  offline.Start(true, 5);
  EXPECT_FALSE(offline.shown);
  EXPECT_FALSE(offline.IsRunning());
}

}  // namespace
}  // namespace hokm
