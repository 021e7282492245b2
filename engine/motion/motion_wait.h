#pragma once
#include <coroutine>
#include <utility>

#include "platform/runtime/routine.h"

namespace hokm {

// How a routine awaits one motion: drawn, the routine that moves the card frame by frame;
// headless, only the motion's time (the card already lies where the motion ends), which costs
// no routine of its own.
class MotionWait {
 public:
  explicit MotionWait(Routine drawn) : drawn_(std::move(drawn)) {}
  explicit MotionWait(double seconds) : seconds_(seconds) {}

  bool await_ready() const noexcept { return drawn_ ? drawn_.await_ready() : seconds_ <= 0; }
  std::coroutine_handle<> await_suspend(Routine::Handle parent) {
    if (drawn_) return drawn_.await_suspend(parent);
    WaitForSeconds{seconds_}.await_suspend(parent);
    return std::noop_coroutine();
  }
  void await_resume() {
    if (drawn_) drawn_.await_resume();
  }

 private:
  Routine drawn_;
  double seconds_ = 0;
};

}  // namespace hokm
