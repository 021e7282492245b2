#pragma once
#include <deque>

namespace hokm::ui {

// The glide of a flung list (or wheel): the finger's speed over its last moves becomes the
// starting velocity, which then decays exponentially, as a scroll view on a phone does.
class Fling {
 public:
  // A new touch: forgets earlier moves and stops any glide.
  void Begin(double time, float position);
  // One move of the finger.
  void Track(double time, float position);
  // The finger lifted: starts gliding at the speed of its last 100 ms (units per second),
  // or not at all when it had stopped before lifting. Returns that speed.
  float Release(double time);
  // Advances the glide by `dt` seconds and returns the distance covered in it.
  float Step(double dt);
  void Stop() { velocity_ = 0; }
  bool gliding() const { return velocity_ != 0; }
  float velocity() const { return velocity_; }

  float friction = 4.0f;   // per second: the speed falls to 1/e in 1/friction seconds
  float minSpeed = 20.0f;  // units per second under which the glide stops
  float maxSpeed = 8000.0f;

 private:
  struct Sample {
    double time;
    float position;
  };
  std::deque<Sample> samples_;
  float velocity_ = 0;
};

}  // namespace hokm::ui
