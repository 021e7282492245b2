#include "platform/ui/tween.h"

#include <cmath>

#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm::ui {

float ApplyEase(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::kLinear:
      return t;
    case Ease::kInExpo:
      return std::pow(2.0f, 10 * (t - 1));
    case Ease::kOutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::kInOutExpo:
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                      : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
  }
  return t;
}

namespace tween {
namespace {
struct State {
  std::shared_ptr<bool> done = std::make_shared<bool>(false);
  std::function<void()> begin;
  std::function<void(float)> step;  // eased progress
  TweenOptions options;
  double duration = 0, elapsed = 0, wait = 0;
  bool begun = false;
  Node* node = nullptr;
  std::weak_ptr<NodeLife> life;
  uint64_t epoch = 0;
  uint64_t updateId = 0;
};

bool NodeGone(const State& s) {
  if (!s.node) return false;
  auto life = s.life.lock();
  return !life || life->tweenEpoch != s.epoch;
}

void Frame(const std::shared_ptr<State>& s, double scaledDelta) {
  Scheduler& scheduler = Scheduler::Instance();
  if (*s->done || NodeGone(*s)) {
    *s->done = true;
    scheduler.RemoveUpdate(s->updateId);
    return;
  }
  double dt = s->options.unscaled ? scheduler.unscaledDeltaTime() : scaledDelta;
  if (s->wait > 0) {
    s->wait -= dt;
    if (s->wait > 0) return;
    dt = -s->wait;
  }
  if (!s->begun) {
    s->begun = true;
    if (s->begin) s->begin();
  }
  s->elapsed += dt;
  const float t =
      s->duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, s->elapsed / s->duration));
  s->step(ApplyEase(s->options.ease, t));
  if (t < 1) return;
  *s->done = true;
  scheduler.RemoveUpdate(s->updateId);
  if (s->options.onComplete) s->options.onComplete();
}

TweenHandle Start(Node* node, double duration, TweenOptions options, std::function<void()> begin,
                  std::function<void(float)> step) {
  auto s = std::make_shared<State>();
  s->node = node;
  if (node) {
    s->life = node->life();
    s->epoch = node->life().lock()->tweenEpoch;
    if (!options.owner) options.owner = node->Owner();
  }
  s->duration = duration;
  s->wait = options.delay;
  s->begin = std::move(begin);
  s->step = std::move(step);
  s->options = std::move(options);
  s->updateId = Scheduler::Instance().AddUpdate([s](double dt) { Frame(s, dt); }, s->options.owner);
  return TweenHandle(s->done);
}

// Damped swing for punches: 0 at both ends.
float Swing(float t, int vibrato) {
  return std::sin(t * static_cast<float>(vibrato) * 3.14159265f) * (1 - t);
}

template <typename T>
TweenHandle To(Node& node, T Node::*member, T to, double duration, TweenOptions options) {
  auto from = std::make_shared<T>();
  Node* n = &node;
  return Start(
      n, duration, std::move(options), [n, from, member] { *from = n->*member; },
      [n, from, member, to](float t) { n->*member = *from + (to - *from) * t; });
}

TweenHandle Punch(Node& node, Vec2 Node::*member, Vec2 punch, double duration, int vibrato,
                  TweenOptions options) {
  auto from = std::make_shared<Vec2>();
  Node* n = &node;
  options.ease = Ease::kLinear;
  return Start(
      n, duration, std::move(options), [n, from, member] { *from = n->*member; },
      [n, from, member, punch, vibrato](float t) {
        n->*member = t >= 1 ? *from : *from + punch * Swing(t, vibrato);
      });
}
}  // namespace

TweenHandle Move(Node& node, Vec2 to, double duration, TweenOptions options) {
  return To(node, &Node::position, to, duration, std::move(options));
}

TweenHandle Scale(Node& node, Vec2 to, double duration, TweenOptions options) {
  return To(node, &Node::scale, to, duration, std::move(options));
}

TweenHandle Fade(Node& node, float to, double duration, TweenOptions options) {
  return To(node, &Node::alpha, to, duration, std::move(options));
}

TweenHandle PunchPosition(Node& node, Vec2 punch, double duration, int vibrato,
                          TweenOptions options) {
  return Punch(node, &Node::position, punch, duration, vibrato, std::move(options));
}

TweenHandle PunchScale(Node& node, Vec2 punch, double duration, int vibrato, TweenOptions options) {
  return Punch(node, &Node::scale, punch, duration, vibrato, std::move(options));
}

TweenHandle Shake(Node& node, float strength, double duration, int vibrato, TweenOptions options) {
  struct Jolt {
    Vec2 from, offset;
    int lastStep = -1;
  };
  auto jolt = std::make_shared<Jolt>();
  Node* n = &node;
  options.ease = Ease::kLinear;
  return Start(
      n, duration, std::move(options), [n, jolt] { jolt->from = n->position; },
      [n, jolt, strength, vibrato](float t) {
        if (t >= 1) {
          n->position = jolt->from;
          return;
        }
        const int step = static_cast<int>(t * vibrato);
        if (step != jolt->lastStep) {
          jolt->lastStep = step;
          Random& rng = Random::Instance();
          jolt->offset = {rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
        }
        n->position = jolt->from + jolt->offset * (strength * (1 - t));
      });
}

TweenHandle Value(Node* node, std::function<void(float)> apply, double duration,
                  TweenOptions options) {
  return Start(node, duration, std::move(options), nullptr, std::move(apply));
}

}  // namespace tween
}  // namespace hokm::ui
