/*
 * Turns the first touch of each frame into four static direction flags. The scheduler calls
 * Update, which clears the flags, notes place and time when a touch begins, and judges the
 * movement when it ends. Arrow keys can set the same flags.
 */
#include "frontend/swipe_input.h"

#include "platform/ui/viewport.h"

#include <cmath>

#include "platform/runtime/scheduler.h"

namespace hokm {

SwipeInput::SwipeInput(uint64_t owner) {
  update_ = Scheduler::Instance().AddUpdate(
      [this](double) {
        ui::Input& input = ui::Input::Instance();
        Update(input.frame(), Scheduler::Instance().realtime(),
               ui::Viewport::Instance().canvas().x);
      },
      owner);
}

SwipeInput::~SwipeInput() {
  // The update callback holds `this`, so it must be removed before the object goes; the static
  // flags outlive it and are cleared too.
  Scheduler::Instance().RemoveUpdate(update_);
  swipedRight = swipedLeft = swipedUp = swipedDown = false;
}

void SwipeInput::Update(const ui::FrameInput& input, double now, float screenWidth) {
  swipedRight = swipedLeft = swipedUp = swipedDown = false;
  if (!input.touches.empty() && screenWidth > 0) {
    const ui::Touch& touch = input.touches[0];
    // Normalised by the width on both axes, with y turned to point up the screen.
    const ui::Vec2 at{touch.position.x / screenWidth, -touch.position.y / screenWidth};
    if (touch.phase == ui::TouchPhase::kBegan) {
      startPos = at;
      startTime = now;
    } else if (touch.phase == ui::TouchPhase::kEnded && now - startTime <= kMaxSwipeSeconds) {
      const ui::Vec2 d = at - startPos;
      // At a width of 720 the threshold is 122.4 units. Moving 160 left and 40 up gives (-0.22,
      // 0.06), a left swipe.
      if (d.Length() >= kMinSwipeLength) {
        if (std::fabs(d.x) > std::fabs(d.y))
          (d.x > 0 ? swipedRight : swipedLeft) = true;
        else
          (d.y > 0 ? swipedUp : swipedDown) = true;
      }
    }
  }
  if (!debugWithArrowKeys) return;
  if (input.KeyDown(ui::Key::kLeft)) swipedLeft = true;
  if (input.KeyDown(ui::Key::kRight)) swipedRight = true;
  if (input.KeyDown(ui::Key::kUp)) swipedUp = true;
  if (input.KeyDown(ui::Key::kDown)) swipedDown = true;
}

}  // namespace hokm
