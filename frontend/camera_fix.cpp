#include "frontend/camera_fix.h"

#include "frontend/sound_manager.h"

namespace hokm {
namespace {
constexpr int kShakeSteps = 10;
constexpr float kShakeReach = 0.15f;
constexpr double kShakeStepSeconds = 0.015;
}  // namespace

CameraFix::CameraFix(ui::Camera& camera, uint64_t owner, float fixedWidth, bool isGameScene,
                     Random& rng)
    : InstanceSlot(this),
      fixedWidth(fixedWidth),
      isGameScene(isGameScene),
      camera_(camera),
      owner_(owner),
      rng_(rng) {}

CameraFix::~CameraFix() {
  Scheduler::Instance().Stop(shaking_);
  ui::Viewport::Instance().changed.Remove(viewportListener_);
}

void CameraFix::Start(const std::function<void()>& placeShopControls) {
  firstPosition = camera_.position;
  Fit();
  // A window that changes shape (a rotation, a resize) keeps the same width of table in view.
  if (!viewportListener_)
    viewportListener_ = ui::Viewport::Instance().changed.Add([this] { Fit(); });
  if (!isGameScene && placeShopControls) placeShopControls();
}

void CameraFix::Fit() {
  camera_.viewport = ui::Viewport::Instance().canvas();
  camera_.orthographicSize = fixedWidth / camera_.aspect() * 0.5f;
}

void CameraFix::ShakeCamera() {
  if (SoundManager* sound = SoundManager::Instance()) sound->StartImpactSound();
  // A shake that starts while one runs takes over from it; both return to the same place.
  Scheduler::Instance().Stop(shaking_);
  shaking_ = Scheduler::Instance().Start(Shake(), owner_);
}

Routine CameraFix::Shake() {
  for (int i = 0; i < kShakeSteps; ++i) {
    camera_.position = firstPosition + ui::Vec2{rng_.Range(-kShakeReach, kShakeReach),
                                                rng_.Range(-kShakeReach, kShakeReach)};
    co_await WaitForSeconds{kShakeStepSeconds};
  }
  camera_.position = firstPosition;
}

}  // namespace hokm
