/*
 * Turns clock readings into clamped scheduler steps and works out how long the caller may sleep
 * between them.
 */
#include "platform/runtime/frame_loop.h"

#include <algorithm>

namespace hokm {

void FrameLoop::Step() {
  const double now = clock_.Now();
  // The first step has no earlier reading, so it advances by zero.
  double delta = lastFrame_ < 0 ? 0 : now - lastFrame_;
  lastFrame_ = now;
  scheduler_.Advance(std::clamp(delta, 0.0, maximumDeltaTime_));
}

double FrameLoop::SecondsUntilNextFrame() const {
  if (lastFrame_ < 0 || targetFrameRate_ <= 0) return 0;
  return std::max(0.0, lastFrame_ + 1.0 / targetFrameRate_ - clock_.Now());
}

double FrameLoop::IdleWait(double maxWait) const {
  double wait = SecondsUntilNextFrame();
  // Frame due in 0.01 s, wake-up in 0.5 s, maxWait 0.2 s: the wait is 0.2 s.
  if (auto next = scheduler_.NextWakeupDelay()) wait = std::max(wait, std::min(*next, maxWait));
  else wait = std::max(wait, maxWait);
  return std::min(wait, maxWait);
}

}  // namespace hokm
