#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/node.h"

namespace hokm::ui {

enum class Ease {
  kLinear,
  kInExpo,
  kOutExpo,
  kInOutExpo,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInSine,
  kOutSine,
  kInOutSine,
  kInBack,   // draws back a little before it goes
  kOutBack,  // overshoots a little and settles: a panel or a coin that pops in
};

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
// Rotation in degrees, the short or the long way exactly as asked (350 to 10 is -340).
TweenHandle Rotate(Node& node, float to, double duration, TweenOptions options = {});
// The node's colour, channel by channel (alpha included).
TweenHandle Tint(Node& node, Color to, double duration, TweenOptions options = {});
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

// Steps played one after another: tweens, waits and calls. Every step runs under the
// sequence's owner and time (scaled or real); killing the sequence's handle stops the step
// in progress and the rest. A step is a function that starts its tween with the options it
// is given (they carry the owner, the time and the hand-over to the next step).
//   tween::Sequence()
//       .Then([card](auto o) { return tween::Move(*card, {0, 0}, 0.3, o); })
//       .Wait(0.2)
//       .Call([] { sound.PlayPlaceSound(); })
//       .Play(scene.owner());
class Sequence {
 public:
  using Step = std::function<TweenHandle(TweenOptions)>;
  Sequence& Then(Step start, Ease ease = Ease::kOutExpo);
  Sequence& Wait(double seconds);
  Sequence& Call(std::function<void()> fn);
  TweenHandle Play(uint64_t owner, bool unscaled = false);

 private:
  struct Item {
    Step start;
    Ease ease = Ease::kOutExpo;
    std::function<void()> call;
  };
  std::vector<Item> items_;
};
}  // namespace tween

}  // namespace hokm::ui
