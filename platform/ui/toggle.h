#pragma once
#include <functional>

#include "platform/ui/image.h"

namespace hokm::ui {

// A check box: a tap flips it and reports the new state.
class Toggle : public Panel {
 public:
  Toggle(std::string name, float boxSize = 56);
  void SetIsOn(bool on, bool notify = true);
  bool isOn() const { return isOn_; }
  bool Interactable() const override { return interactable; }

  bool interactable = true;
  std::function<void(bool)> onValueChanged;

 private:
  bool isOn_ = false;
  Panel* check_;
};

}  // namespace hokm::ui
