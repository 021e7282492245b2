#pragma once
#include <chrono>
#include <functional>

#include "platform/runtime/scheduler.h"

namespace hokm {

// Where a frame loop gets its time from: the steady clock for play, a virtual clock for tests
// and the simulator.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;  // seconds
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

class VirtualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// One frame per Step(): reads the clock, advances the scheduler by the elapsed time and returns.
// The caller loops (desktop main, the server) or hands Step to the browser's frame callback.
class FrameLoop {
 public:
  FrameLoop(Scheduler& scheduler, const Clock& clock) : scheduler_(scheduler), clock_(clock) {}

  void Step();
  // Real seconds until the next frame is due at the target frame rate (0 when already due).
  double SecondsUntilNextFrame() const;
  // Seconds to wait before the next Step: until the next frame or the scheduler's next
  // wake-up, whichever is later, but never past `maxWait` (used by the server to sleep in
  // its socket wait instead of spinning).
  double IdleWait(double maxWait) const;

  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  // A frame never advances game time by more than this, as after a stall or a breakpoint.
  void SetMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }
  Scheduler& scheduler() { return scheduler_; }

 private:
  Scheduler& scheduler_;
  const Clock& clock_;
  double lastFrame_ = -1;
  int targetFrameRate_ = 60;
  double maximumDeltaTime_ = 1.0 / 3.0;
};

}  // namespace hokm
