#include "frontend/fade_manager.h"

#include "platform/runtime/log.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/display.h"

namespace hokm {
FadeManager::FadeManager(ui::Scene& scene) : InstanceSlot(this) {
  ui::Display::Instance().keepScreenOn = true;
  overlay_ = scene.root().Make<ui::Node>("fader");
  overlay_->anchors = ui::Anchors::Fill();
  overlay_->raycastTarget = true;  // no taps land while the screen changes
  screen = overlay_->Make<ui::Image>("screen");
  screen->anchors = ui::Anchors::Fill();
  screen->color = {0, 0, 0, 255};
  screen->alpha = 1;
  newFadeIn = true;
  isInFadeIn = true;
  update_ = Scheduler::Instance().AddUpdate([this](double dt) { Update(dt); }, scene.owner());
}

// A fader removed before its scene ends must not step, or load a scene, any more.
FadeManager::~FadeManager() {
  Scheduler::Instance().RemoveUpdate(update_);
}

void FadeManager::FadeToScene(const std::string& sceneName) {
  // Fading out towards a scene that cannot load would leave the player on a black screen.
  if (!ui::SceneManager::Instance().Has(sceneName)) {
    Log("Unknown scene: " + sceneName);
    return;
  }
  nextScene = sceneName;
  overlay_->active = true;
  if (isInFadeIn) {
    fadeOutAsked_ = true;
    return;
  }
  BeginFadeOut();
}

void FadeManager::BeginFadeOut() {
  fadeOutAsked_ = false;
  isInFadeOut = true;
  if (ui::Node* parent = overlay_->parent()) parent->Add(parent->Detach(overlay_));
}

void FadeManager::Update(double deltaTime) {
  if (isInFadeIn) {
    if (newFadeIn) {
      newFadeIn = false;  // the scene's first frame may be a long one; skip it
      return;
    }
    screen->alpha -= static_cast<float>(kFixedTimeStep / fadeTime);
    if (screen->alpha < 0) {
      screen->alpha = 0;
      isInFadeIn = false;
      if (fadeOutAsked_)
        BeginFadeOut();
      else
        overlay_->active = false;
    }
    return;
  }
  if (!isInFadeOut) return;
  screen->alpha = std::min(1.0f, screen->alpha + static_cast<float>(deltaTime / fadeTime));
  if (screen->alpha >= 1) {
    isInFadeOut = false;
    ui::SceneManager::Instance().LoadScene(nextScene);
  }
}

}  // namespace hokm
