#pragma once
#include <string>
#include "frontend/instance_slot.h"

#include "platform/ui/image.h"
#include "platform/ui/scene.h"

namespace hokm {

// Covers scene changes: every scene starts under black and fades in; FadeToScene fades to
// black and then loads the next scene. Belongs to its scene.
class FadeManager : public ui::SceneObject, public InstanceSlot<FadeManager> {
 public:
  explicit FadeManager(ui::Scene& scene);
  ~FadeManager() override;

  // "Home" or "Game". Asked during the fade-in, the fade-out begins once the fade-in is over.
  void FadeToScene(const std::string& sceneName);

  ui::Image* screen;
  double fadeTime = 0.25;
  std::string nextScene;
  bool isInFadeIn = false, isInFadeOut = false, newFadeIn = false;
  ui::Node* overlay() const { return overlay_; }

  // The fade-in steps by the fixed physics step per frame, not by the frame's time.
  static constexpr double kFixedTimeStep = 0.02;

 private:
  void Update(double deltaTime);
  void BeginFadeOut();

  ui::Node* overlay_;
  bool fadeOutAsked_ = false;
  uint64_t update_ = 0;
};

}  // namespace hokm
