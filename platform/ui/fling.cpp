#include "platform/ui/fling.h"

#include <algorithm>
#include <cmath>

namespace hokm::ui {
namespace {
constexpr double kWindow = 0.1;  // seconds of moves the release speed is measured over
}

void Fling::Begin(double time, float position) {
  samples_.clear();
  samples_.push_back({time, position});
  velocity_ = 0;
}

void Fling::Track(double time, float position) {
  samples_.push_back({time, position});
  while (samples_.size() > 2 && samples_.front().time < time - kWindow) samples_.pop_front();
}

float Fling::Release(double time) {
  velocity_ = 0;
  if (samples_.size() < 2) return 0;
  const Sample& last = samples_.back();
  if (time - last.time > kWindow / 2) return 0;  // the finger rested before it lifted
  const Sample* first = &samples_.front();
  for (const Sample& s : samples_)
    if (s.time >= last.time - kWindow) {
      first = &s;
      break;
    }
  const double span = last.time - first->time;
  if (span <= 1e-6) return 0;
  const float v = static_cast<float>((last.position - first->position) / span);
  velocity_ = std::abs(v) < minSpeed ? 0 : std::clamp(v, -maxSpeed, maxSpeed);
  return velocity_;
}

float Fling::Step(double dt) {
  if (velocity_ == 0 || dt <= 0) return 0;
  // Exact integral of v0 e^(-k t) over the step, so the glide does not depend on the frame rate.
  const float decay = static_cast<float>(std::exp(-friction * dt));
  const float distance = velocity_ * (1 - decay) / friction;
  velocity_ *= decay;
  if (std::abs(velocity_) < minSpeed) velocity_ = 0;
  return distance;
}

}  // namespace hokm::ui
