#pragma once
#include <functional>
#include "frontend/instance_slot.h"

#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/camera.h"
#include "platform/ui/scene.h"

namespace hokm {

// Fits the table camera so that exactly `fixedWidth` world units are visible across the
// screen on every aspect ratio, and shakes it when a trump lands.
class CameraFix : public ui::SceneObject, public InstanceSlot<CameraFix> {
 public:
  CameraFix(ui::Camera& camera, uint64_t owner, float fixedWidth, bool isGameScene,
            Random& rng = Random::Instance());
  ~CameraFix() override;

  // Records the position and sets the half-height; in the home scene it then lets the home
  // place its shop controls.
  void Start(const std::function<void()>& placeShopControls = nullptr);
  void ShakeCamera();

  float fixedWidth;
  bool isGameScene;
  ui::Vec2 firstPosition;

 private:
  void Fit();
  Routine Shake();
  ui::Camera& camera_;
  uint64_t owner_;
  Random& rng_;
  RoutineHandle shaking_;
  uint64_t viewportListener_ = 0;
};

}  // namespace hokm
