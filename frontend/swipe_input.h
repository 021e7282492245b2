#pragma once
#include <cstdint>

#include "platform/ui/frame_input.h"
#include "platform/ui/scene.h"

namespace hokm {

// Reports quick flicks of the first finger as one-frame flags: shorter than 0.5 s and longer
// than 0.17 screen widths, in the direction of the larger movement (a tie counts as vertical).
// "Up" is toward the top of the screen.
class SwipeInput : public ui::SceneObject {
 public:
  // Runs every frame under `owner` on the frame's input.
  explicit SwipeInput(uint64_t owner);
  ~SwipeInput() override;

  // One frame's work; `now` in seconds, `screenWidth` in the touches' units.
  void Update(const ui::FrameInput& input, double now, float screenWidth);

  static inline bool swipedRight = false, swipedLeft = false, swipedUp = false, swipedDown = false;
  bool debugWithArrowKeys = true;
  ui::Vec2 startPos;
  double startTime = 0;

  static constexpr double kMaxSwipeSeconds = 0.5;
  static constexpr float kMinSwipeLength = 0.17f;

 private:
  uint64_t update_ = 0;
};

}  // namespace hokm
