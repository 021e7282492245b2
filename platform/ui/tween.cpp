/*
 * Animates node fields over time as updates of the scheduler. The public starters hand Start a
 * step callback, and most also a begin callback that saves the starting value; Frame then turns
 * the time passed into eased progress for the step. A done flag shared with the handle links the
 * two: Kill only sets it, and the update removes itself when it next runs. Sequence chains tweens
 * by having each one's onComplete start the next item.
 */
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm::ui {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the usual overshoot: about 10 %
}  // namespace

float ApplyEase(Ease ease, float t) {
  // The exponential curves miss their ends: kInExpo would give 2^-10, about 0.001, at 0. Returning
  // here makes both ends exact and clamps a t outside the range.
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
    case Ease::kInQuad:
      return t * t;
    case Ease::kOutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::kInOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::kInSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::kOutSine:
      return std::sin(t * kPi / 2);
    case Ease::kInOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::kInBack:
      // Below 0 for small t: at 0.5 it is 0.25 * (1.351 - 1.702), about -0.088. Steps must
      // therefore cope with progress outside 0..1.
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::kOutBack: {
      const float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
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

// The raw node pointer may dangle, so the life token is asked first: an expired one means the node
// is destroyed, a changed epoch that its tweens were killed. A tween without a node is never gone.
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
    // Time left over from the delay counts as play time: a wait of 0.1 s and a frame of 0.25 s
    // give dt = 0.15.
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
  // The tween is over before onComplete runs, so the callback sees an inactive handle and may
  // start a new tween.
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
  // vibrato counts half waves, each out and back, on alternating sides. With 10, t = 0.05 gives
  // 0.95 and t = 0.15 gives -0.85.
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
  // Swing shapes the motion itself, so the caller's ease is dropped; an eased t would space the
  // swings unevenly.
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

TweenHandle Rotate(Node& node, float to, double duration, TweenOptions options) {
  return To(node, &Node::rotation, to, duration, std::move(options));
}

TweenHandle Tint(Node& node, Color to, double duration, TweenOptions options) {
  auto from = std::make_shared<Color>();
  Node* n = &node;
  return Start(
      n, duration, std::move(options), [n, from] { *from = n->color; },
      [n, from, to](float t) {
        auto mix = [t](uint8_t a, uint8_t b) {
          // Adding 0.5 rounds to the nearest: 200 to 100 at t = 0.25 is 175.5, stored as 175. The
          // clamp is needed because the back eases leave 0..1 and can push a channel past a byte's
          // range.
          return static_cast<uint8_t>(std::clamp(a + (b - a) * t + 0.5f, 0.0f, 255.0f));
        };
        n->color = {mix(from->r, to.r), mix(from->g, to.g), mix(from->b, to.b), mix(from->a, to.a)};
      });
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
        // Splits the time into vibrato equal parts; with 10, t = 0.37 falls in part 3. An offset
        // is drawn once per part and held until the next, while the strength below shrinks every
        // frame.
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

Sequence& Sequence::Then(Step start, Ease ease) {
  items_.push_back({std::move(start), ease, nullptr});
  return *this;
}

Sequence& Sequence::Wait(double seconds) {
  // Waiting is a tween without a node that does nothing, so it follows the sequence's owner and
  // clock like the other steps.
  items_.push_back({[seconds](TweenOptions o) {
                      return Value(
                          nullptr, [](float) {}, seconds, std::move(o));
                    },
                    Ease::kLinear, nullptr});
  return *this;
}

Sequence& Sequence::Call(std::function<void()> fn) {
  // Play tells calls from tweens by whether call is set, so fn must not be empty.
  items_.push_back({nullptr, Ease::kLinear, std::move(fn)});
  return *this;
}

TweenHandle Sequence::Play(uint64_t owner, bool unscaled) {
  struct Run {
    std::vector<Item> items;
    size_t next = 0;
    TweenHandle current;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    uint64_t owner = 0, watch = 0;
    bool unscaled = false;
  };
  auto run = std::make_shared<Run>();
  run->items = items_;
  run->owner = owner;
  run->unscaled = unscaled;
  auto finish = [](Run& r) {
    *r.done = true;
    r.current.Kill();
    Scheduler::Instance().RemoveUpdate(r.watch);
  };
  // Each step hands over to the next when it completes; calls run on the spot. The chain is
  // owned by the watch below; steps hold it weakly, so a stopped owner frees it all.
  auto advance = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakAdvance = advance;
  *advance = [run, weakAdvance, finish] {
    const auto self = weakAdvance.lock();  // alive to the end of this call, even if finished
    if (!self) return;
    while (!*run->done && run->next < run->items.size()) {
      // next moves on before the item runs, so the later hand-over resumes at the item after this
      // one.
      Item& item = run->items[run->next++];
      if (item.call) {
        item.call();
        continue;
      }
      TweenOptions o;
      o.ease = item.ease;
      o.owner = run->owner;
      o.unscaled = run->unscaled;
      // A step must pass these options on to its tween: without this callback nothing would call
      // advance for the next item.
      o.onComplete = [weak = weakAdvance] {
        if (auto next = weak.lock()) (*next)();
      };
      run->current = item.start(std::move(o));
      if (run->current.IsActive()) return;
    }
    if (!*run->done) finish(*run);
  };
  // Watches for a kill of the sequence's handle (or its owner stopping), and keeps the chain
  // alive as long as it runs.
  run->watch = Scheduler::Instance().AddUpdate(
      [run, advance, finish](double) {
        // Kill only sets done; this notices it on the next update and stops the tween in progress.
        if (*run->done) finish(*run);
      },
      owner);
  (*advance)();
  // The watch had to exist before that first advance: a sequence of calls alone finishes inside it
  // and removes the watch by its id.
  return TweenHandle(run->done);
}

}  // namespace tween
}  // namespace hokm::ui
