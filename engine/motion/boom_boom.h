#pragma once

namespace hokm {

// A picture that pulses: its x and y scale shrink at `speed` per second down to `limit`, grow
// back up to 1, and so on. `speed` and `limit` come from the scene.
class BoomBoom {
 public:
  float speed = 1;
  float limit = 0.8f;
  float scale = 1;
  float startScale = 1;
  bool shrinking = false;

  // Remembers the current scale and begins shrinking.
  void Start(float currentScale);
  void Update(double dt);
};

}  // namespace hokm
