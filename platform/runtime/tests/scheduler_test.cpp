/*
 * Drives local schedulers by hand, in fixed frames or by letting RunUntilIdle jump the clock, and
 * checks which routines, calls and updates ran and in what order. Routines record their progress
 * in locals of the test through references, so those locals must outlive the suspended frames that
 * use them. The last test drives a scheduler through a frame loop and a virtual clock instead.
 */
#include "platform/runtime/scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/frame_loop.h"
#include "testing/temp_dir.h"

namespace hokm {
namespace {

Routine WaitGame(std::vector<std::string>& out, double seconds) {
  co_await WaitForSeconds{seconds};
  out.push_back("game");
}
Routine WaitReal(std::vector<std::string>& out, double seconds) {
  co_await WaitRealtime{seconds};
  out.push_back("real");
}

// Advances the scheduler in fixed frames of `dt` until `seconds` of real time have passed.
void RunFrames(Scheduler& s, double seconds, double dt = 0.01) {
  // The slack keeps rounding in the summed dt from adding a frame: 0.2 s at 0.01 takes 20 frames,
  // not 21.
  for (double t = 0; t < seconds - 1e-9; t += dt) s.Advance(dt);
}

TEST(SchedulerTest, GameAndRealWaitsUnderTimeScale) {
  struct Case {
    double scale;
    double realSeconds;
    bool gameDone, realDone;
  };
  // A 1 s game wait and a 1 s real wait under several time scales, after a given real time.
  const Case cases[] = {{1, 1.0, true, true},   {2, 0.5, true, false}, {2, 1.0, true, true},
                        {0, 5.0, false, true},  {0.5, 1.0, false, true}, {0.5, 2.0, true, true}};
  for (const auto& c : cases) {
    Scheduler s;
    s.SetTimeScale(c.scale);
    std::vector<std::string> out;
    s.Start(WaitGame(out, 1.0));
    s.Start(WaitReal(out, 1.0));
    // The extra 0.005 s forces one more frame, so rounding cannot leave a wait just short. At
    // scale 2, 0.505 s takes 51 frames: 1.02 game seconds but only 0.51 real ones, so just the
    // game wait ends.
    RunFrames(s, c.realSeconds + 0.005);
    bool game = std::find(out.begin(), out.end(), "game") != out.end();
    bool real = std::find(out.begin(), out.end(), "real") != out.end();
    EXPECT_EQ(game, c.gameDone) << "scale " << c.scale << " after " << c.realSeconds;
    EXPECT_EQ(real, c.realDone) << "scale " << c.scale << " after " << c.realSeconds;
  }
}

TEST(SchedulerTest, RoutineRunsToFirstWaitAtStartAndZeroWaitLastsAFrame) {
  Scheduler s;
  int steps = 0;
  // The captures live in the closure and not in the coroutine frame, so the lambda is kept in a
  // named variable that outlasts the routine.
  auto body = [&]() -> Routine {
    ++steps;
    co_await WaitForSeconds{0};
    ++steps;
    co_await NextFrame{};
    ++steps;
  };
  s.Start(body());
  EXPECT_EQ(steps, 1);
  // A frame of zero length still releases frame waiters, which shows that these waits count frames
  // and not time.
  s.Advance(0);
  EXPECT_EQ(steps, 2);
  s.Advance(0);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(s.RoutineCount(), 0u);
}

Routine Child(std::vector<std::string>& out) {
  out.push_back("child start");
  co_await WaitForSeconds{1};
  out.push_back("child end");
}
Routine Parent(std::vector<std::string>& out) {
  out.push_back("parent start");
  // The temporary Routine stays in this frame while it is awaited, so destroying the parent
  // destroys the child too.
  co_await Child(out);
  out.push_back("parent end");
}

TEST(SchedulerTest, RoutineAwaitsChildAndStartedRoutine) {
  Scheduler s;
  std::vector<std::string> out;
  s.Start(Parent(out));
  s.RunUntilIdle();
  EXPECT_EQ(out, (std::vector<std::string>{"parent start", "child start", "child end",
                                           "parent end"}));
  EXPECT_DOUBLE_EQ(s.time(), 1.0);

  out.clear();
  auto other = s.Start(WaitGame(out, 2.0));
  auto joiner = [&]() -> Routine {
    co_await s.Join(other);
    out.push_back("joined");
  };
  s.Start(joiner());
  s.RunUntilIdle();
  // Finishing the first routine resumes its joiner directly, so "joined" follows "game" without
  // another wait.
  EXPECT_EQ(out, (std::vector<std::string>{"game", "joined"}));
}

TEST(SchedulerTest, StopEndsRoutineAndChildrenAndWakesJoiners) {
  Scheduler s;
  std::vector<std::string> out;
  auto h = s.Start(Parent(out));
  bool joined = false;
  auto joiner = [&]() -> Routine {
    co_await s.Join(h);
    joined = true;
  };
  s.Start(joiner());
  s.Advance(0.5);
  s.Stop(h);
  EXPECT_FALSE(s.IsRunning(h));
  // Stop resumes joiners before it returns, so no further Advance is needed.
  EXPECT_TRUE(joined);
  // The child's 1 s timer is still queued after the stop; running on shows that it is dropped
  // without resuming the destroyed frame.
  s.RunUntilIdle();
  EXPECT_EQ(out, (std::vector<std::string>{"parent start", "child start"}));
  s.Stop(h);  // again: harmless
}

TEST(SchedulerTest, RoutineStoppingItselfEndsAtItsNextWait) {
  Scheduler s;
  RoutineHandle self;
  int after = 0;
  auto body = [&]() -> Routine {
    // self is assigned only after Start returns, so the body must suspend once before using it.
    co_await NextFrame{};
    s.Stop(self);
    ++after;  // still runs: the frame is live until it suspends
    co_await NextFrame{};
    ++after;
  };
  self = s.Start(body());
  s.Advance(0);
  // The root was destroyed when it suspended in the previous frame; its leftover frame wait is
  // discarded here.
  s.Advance(0);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(s.RoutineCount(), 0u);
}

TEST(SchedulerTest, DelayedCallsRunOnceAndCanBeCancelled) {
  Scheduler s;
  int a = 0, b = 0, c = 0;
  s.Invoke([&] { ++a; }, 2.0);
  auto hb = s.Invoke([&] { ++b; }, 1.0);
  s.Invoke([&] { ++c; }, 1.0, TimeKind::kReal);
  // Due times are kept in game seconds, so a scale set after Invoke still affects pending calls:
  // the 2 s call now takes 4 real seconds.
  s.SetTimeScale(0.5);
  s.CancelInvoke(hb);
  RunFrames(s, 3.9);
  EXPECT_EQ(a, 0);  // 3.9 real seconds are 1.95 game seconds
  EXPECT_EQ(c, 1);
  // About 4.1 real seconds are now 2.05 game seconds, past the due time of 2.
  RunFrames(s, 0.2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  RunFrames(s, 10);
  EXPECT_EQ(a, 1);
}

TEST(SchedulerTest, ExceptionsAreReportedAndNeverStopTheLoop) {
  testing::LogCapture log;
  Scheduler s;
  auto thrower = []() -> Routine {
    co_await WaitForSeconds{1};
    throw std::runtime_error("boom");
  };
  bool caughtInParent = false;
  auto parent = [&]() -> Routine {
    try {
      co_await thrower();
    } catch (const std::runtime_error&) {
      caughtInParent = true;
    }
  };
  int survivor = 0;
  auto counter = [&]() -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForSeconds{1};
      ++survivor;
    }
  };
  s.Start(thrower());
  s.Start(parent());
  s.Start(counter());
  s.Invoke([] { throw std::logic_error("call"); }, 0.5);
  // An update does not keep RunUntilIdle going by itself; it throws in each frame that the waits
  // and the delayed call bring about.
  s.AddUpdate([](double) { throw std::logic_error("update"); });
  s.RunUntilIdle();
  EXPECT_TRUE(caughtInParent);
  EXPECT_EQ(survivor, 3);
  // This entry comes from the thrower started as a root; the exception of the awaited one is
  // caught in the parent and goes no further.
  EXPECT_TRUE(log.Contains("Routine error: boom"));
  EXPECT_TRUE(log.Contains("Routine error: call"));
  EXPECT_TRUE(log.Contains("Routine error: update"));
}

TEST(SchedulerTest, StopOwnedCancelsOwnersWorkOnly) {
  Scheduler s;
  const uint64_t scene = s.NewOwner();
  std::vector<std::string> out;
  s.Start(WaitGame(out, 1), scene);
  s.Start(WaitReal(out, 1));
  int calls = 0, updates = 0;
  s.Invoke([&] { ++calls; }, 1, TimeKind::kGame, scene);
  s.AddUpdate([&](double) { ++updates; }, scene);
  s.Advance(0.1);
  s.StopOwned(scene);
  s.RunUntilIdle();
  EXPECT_EQ(out, std::vector<std::string>{"real"});
  EXPECT_EQ(calls, 0);
  // The one update ran in the 0.1 s frame before StopOwned; the later frame that ends the real
  // wait no longer calls it.
  EXPECT_EQ(updates, 1);
}

TEST(SchedulerTest, VirtualClockJumpsToWakeupsDeterministically) {
  Scheduler s;
  std::vector<double> stamps;
  auto body = [&]() -> Routine {
    for (int i = 0; i < 1000; ++i) {
      co_await WaitForSeconds{0.3};
      stamps.push_back(s.time());
    }
  };
  s.Start(body());
  s.RunUntilIdle();
  ASSERT_EQ(stamps.size(), 1000u);
  // Adding 0.3 a thousand times accumulates rounding, hence a tolerance and not an exact 300.
  EXPECT_NEAR(stamps.back(), 300.0, 1e-6);
  EXPECT_LT(s.frameCount(), 1100);  // one frame per wake-up, not per sixtieth of a second
}

TEST(FrameLoopTest, StepAdvancesByClockAndClampsStalls) {
  Scheduler s;
  VirtualClock clock;
  FrameLoop loop(s, clock);
  loop.Step();
  clock.Advance(0.02);
  loop.Step();
  // The first Step is expected to add no time, leaving only the 0.02 s between the two steps.
  EXPECT_NEAR(s.realtime(), 0.02, 1e-12);
  clock.Advance(10);  // a stall
  loop.Step();
  // The 10 s gap is expected to count as a third of a second.
  EXPECT_NEAR(s.realtime(), 0.02 + 1.0 / 3.0, 1e-9);
  loop.SetTargetFrameRate(50);
  // At 50 frames per second a frame lasts 0.02 s, and the clock has not moved since the last Step,
  // so the whole period remains.
  EXPECT_NEAR(loop.SecondsUntilNextFrame(), 0.02, 1e-9);
}

}  // namespace
}  // namespace hokm
