/*
 * Draws a check box as a panel with a smaller panel inside as its mark; taps go through SetIsOn
 * just like changes from code.
 */
#include "platform/ui/toggle.h"

namespace hokm::ui {

Toggle::Toggle(std::string name, float boxSize) : Panel(std::move(name), boxSize * 0.2f) {
  size = {boxSize, boxSize};
  raycastTarget = true;
  color = {250, 250, 250, 255};
  check_ = Make<Panel>("check", boxSize * 0.14f);
  check_->size = {boxSize * 0.6f, boxSize * 0.6f};
  check_->color = {46, 160, 90, 255};
  check_->active = false;
  onClick = [this](const PointerEvent&) { SetIsOn(!isOn_); };
}

void Toggle::SetIsOn(bool on, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  check_->active = on;
  // The callback runs last, so it sees the new state, and setting the same value again does not
  // call it.
  if (changed && notify && onValueChanged) onValueChanged(on);
}

}  // namespace hokm::ui
