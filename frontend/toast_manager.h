#pragma once
#include <deque>
#include <string>
#include "frontend/instance_slot.h"

#include "platform/runtime/scheduler.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/scene.h"

namespace hokm {

// One line of feedback at the bottom of the screen; toasts asked for while one shows wait in
// a queue and follow one after another. Belongs to its scene.
class ToastManager : public ui::SceneObject, public InstanceSlot<ToastManager> {
 public:
  // Builds the toast panel on top of `scene`; the first manager alive becomes the instance.
  explicit ToastManager(ui::Scene& scene, double designShowTime = 2.0);
  ~ToastManager() override;

  // Colour states: 0 black, 1 green, 2 red; any other value keeps the label's colour.
  void ShowToast(const std::string& text, int colorState, double seconds);

  struct Pending {
    std::string text;
    int colorState = 0;
  };

  double showTime;
  const double baseShowTime;
  bool isActive = false;
  double startTime = 0;
  // A toast's text and colour wait together, so a dropped repeat cannot shift the colours
  // of the toasts behind it.
  std::deque<Pending> toastQueue;
  std::string lastText;
  int lastColor = 0;
  ui::Color redColor{196, 40, 40, 255}, greenColor{24, 130, 64, 255}, blackColor{25, 25, 25, 255};
  ui::Panel* toastObject;
  ui::Label* text;

 private:
  void EnableToast(const std::string& message, int colorState);
  void DisableToast();
  Routine DisableToastWithDelay();

  uint64_t owner_;
  RoutineHandle delay_;
};

}  // namespace hokm
