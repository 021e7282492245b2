#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/node.h"

namespace hokm::ui {

enum class Ease { kLinear, kInExpo, kOutExpo, kInOutExpo };

// Eased progress for a linear progress t in [0, 1]; 0 and 1 map to themselves.
float ApplyEase(Ease ease, float t);

struct TweenOptions {
  Ease ease = Ease::kOutExpo;
  double delay = 0;       // seconds before the tween begins; start values are read then
  bool unscaled = false;  // real time: runs while the game's time scale is 0
  std::function<void()> onComplete;
  uint64_t owner = 0;  // 0: the scene owning the node, so the tween dies with the scene
};

// A running tween; killing it leaves the node where it is.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<bool> done) : done_(std::move(done)) {}
  bool IsActive() const { return done_ && !*done_; }
  void Kill() {
    if (done_) *done_ = true;
  }

 private:
  std::shared_ptr<bool> done_;
};

// Tweens run as per-frame updates of the process-wide scheduler. A tween stops by itself when
// its node is destroyed or has its tweens killed (Node::KillTweens) and with its owner.
namespace tween {
TweenHandle Move(Node& node, Vec2 to, double duration, TweenOptions options = {});
TweenHandle Scale(Node& node, Vec2 to, double duration, TweenOptions options = {});
TweenHandle Fade(Node& node, float to, double duration, TweenOptions options = {});
// Swings the position (or scale) away by `punch` and back, `vibrato` times, damped, ending
// exactly where it started.
TweenHandle PunchPosition(Node& node, Vec2 punch, double duration, int vibrato = 10,
                          TweenOptions options = {});
TweenHandle PunchScale(Node& node, Vec2 punch, double duration, int vibrato = 10,
                       TweenOptions options = {});
// Jolts the position by random offsets up to `strength`, fading out, back to the start.
TweenHandle Shake(Node& node, float strength, double duration, int vibrato = 10,
                  TweenOptions options = {});
// Any value: `apply` gets the eased progress 0..1 every frame. Without a node it lives until
// it ends, is killed or its owner stops.
TweenHandle Value(Node* node, std::function<void(float)> apply, double duration,
                  TweenOptions options = {});
}  // namespace tween

}  // namespace hokm::ui
