/*
 * Slides a box in and out while keeping its timer, tweens and back stack entry in step. Both forms
 * of Open go through Prepare, which stops what is running and puts the content off screen before
 * SlideIn brings it to rest. Close slides it back out and switches the panel off by timer. The one
 * handle pending_ serves both timers, so each call first cancels what an earlier one left.
 */
#include "frontend/animated_close.h"

#include "platform/ui/back_stack.h"

namespace hokm {
namespace {
constexpr double kSlideSeconds = 0.5;
constexpr double kSlideDelay = 0.01;
constexpr double kFadeDelay = 0.5, kFadeSeconds = 0.3;
constexpr float kBackgroundAlpha = 0.8f;
// Longer than the slide of 0.5 seconds, so the panel stays on until its content is out.
constexpr double kDeactivateAfter = 0.8;

ui::TweenOptions RealTime(ui::Ease ease, double delay = 0) {
  ui::TweenOptions o;
  o.ease = ease;
  o.delay = delay;
  o.unscaled = true;
  return o;
}
}  // namespace

// The content must already stand in its final place: its position now is where each opening ends.
AnimatedClose::AnimatedClose(ui::Node& panel, ui::Node& content, ui::Node* background)
    : panel_(panel), content_(content), background_(background), rest_(content.position) {}

ui::Vec2 AnimatedClose::Away() const {
  // Minus Offset on the axis in a y-up sense: below the screen, or left of it.
  return YAxis ? rest_ + ui::Vec2{0, Offset} : rest_ - ui::Vec2{Offset, 0};
}

AnimatedClose::~AnimatedClose() {
  Scheduler::Instance().CancelInvoke(pending_);
  LeaveBackStack();
}

void AnimatedClose::LeaveBackStack() {
  ui::BackStack::Instance().Pop(backEntry_);
  backEntry_ = 0;
}

void AnimatedClose::Prepare() {
  // Opening wins over a close still in progress: its deactivation must not hide this box.
  Scheduler::Instance().CancelInvoke(pending_);
  pending_ = {};
  content_.KillTweens();
  if (background_) background_->KillTweens();
  panel_.active = true;
  content_.position = Away();
  // A second Open without a Close keeps the entry it has instead of pushing another.
  if (!backEntry_)
    backEntry_ =
        ui::BackStack::Instance().Push([this] { onBack ? onBack() : Close(); }, panel_.Owner());
}

void AnimatedClose::SlideIn(double delay) {
  ui::tween::Move(content_, rest_, kSlideSeconds, RealTime(ui::Ease::kOutExpo, delay));
}

void AnimatedClose::Open() {
  Prepare();
  SlideIn(kSlideDelay);
  if (AlphaAnim && background_) {
    background_->alpha = 0;
    ui::tween::Fade(*background_, kBackgroundAlpha, kFadeSeconds,
                    RealTime(ui::Ease::kLinear, kFadeDelay));
  }
}

void AnimatedClose::Open(double delay) {
  Prepare();
  pending_ =
      Scheduler::Instance().Invoke([this] { SlideIn(0); }, delay, TimeKind::kGame, panel_.Owner());
}

void AnimatedClose::Close() {
  LeaveBackStack();
  Scheduler::Instance().CancelInvoke(pending_);
  content_.KillTweens();
  ui::tween::Move(content_, Away(), kSlideSeconds, RealTime(ui::Ease::kInExpo));
  if (AlphaAnim && background_) {
    background_->KillTweens();
    background_->alpha = 0;
  }
  pending_ = Scheduler::Instance().Invoke([this] { panel_.active = false; }, kDeactivateAfter,
                                          TimeKind::kReal, panel_.Owner());
}

}  // namespace hokm
