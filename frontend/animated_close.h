#pragma once
#include <functional>

#include "platform/runtime/scheduler.h"
#include "platform/ui/node.h"
#include "platform/ui/tween.h"

namespace hokm {

// Slides a panel in from off screen and out again, fading its background image. All of it
// runs on real time, so it also plays while the game is paused. An open panel is on the back
// stack: the back key runs `onBack` (Close unless set), and closing takes it off again.
class AnimatedClose {
 public:
  // `panel` is switched on and off, `content` slides (often the panel itself) and
  // `background` fades (may be null).
  AnimatedClose(ui::Node& panel, ui::Node& content, ui::Node* background = nullptr);
  ~AnimatedClose();
  AnimatedClose(const AnimatedClose&) = delete;
  AnimatedClose& operator=(const AnimatedClose&) = delete;

  void Open();
  void Open(double delay);  // waits `delay` of game time before sliding, without the fade
  void Close();
  // Off the back stack without sliding (the panel was hidden at once or is going away).
  void LeaveBackStack();

  float Offset = 1000;
  bool YAxis = true;  // slide vertically (from below), else horizontally (from the left)
  bool AlphaAnim = true;

  ui::Node& panel() { return panel_; }
  std::function<void()> onBack;

 private:
  ui::Vec2 Away() const;
  void Prepare();
  void SlideIn(double delay);

  ui::Node& panel_;
  ui::Node& content_;
  ui::Node* background_;
  ui::Vec2 rest_;
  TimerHandle pending_;  // the deactivation of a close, or the start of a delayed open
  uint64_t backEntry_ = 0;
};

}  // namespace hokm
