#pragma once
#include "engine/motion/pose.h"
#include "platform/runtime/routine.h"

namespace hokm {

// Moves a picture (the trump picture) like a card move, except that the target rotation is
// brought below 270 degrees, the current rotation is taken as it is, and only position and
// scale snap at the end.
class MoveScript {
 public:
  Pose pose;
  float scale = 1;

  bool isInGoToPosition = false;
  float firstPosition_x = 0, firstPosition_y = 0, firstPosition_z = 0;
  float targetPosition_x = 0, targetPosition_y = 0, targetPosition_z = 0;
  float targetScale = 1;
  float co_x = 0, co_y = 0, co_drawScale = 0, co_rotate = 0;
  double moveTime = 0;

  Routine GoToPositionWithScale(Pose endPosition, float endScale, double time, float endRotation);
  // One frame; `dt` is the frame's game-time delta.
  void Update(double dt);

 private:
  void Snap();
};

}  // namespace hokm
