/*
 * Glides a picture to a target by per-second rates: the routine sets the rates and waits, while
 * Update applies them each frame. The time left tells the routine whether frames finished the move
 * or it must snap.
 */
#include "engine/motion/move_script.h"

namespace hokm {

void MoveScript::Snap() {
  pose.x = targetPosition_x;
  pose.y = targetPosition_y;
  pose.z = targetPosition_z;
  scale = targetScale;
}

Routine MoveScript::GoToPositionWithScale(Pose endPosition, float endScale, double time,
                                          float endRotation) {
  targetPosition_x = endPosition.x;
  targetPosition_y = endPosition.y;
  targetPosition_z = endPosition.z;
  targetScale = endScale;
  if (time <= 0) {
    Snap();
    co_return;
  }
  // An end angle of 350 becomes -10, so from 0 the picture turns back 10 degrees; exactly 270 is
  // left as it is.
  const float e = endRotation > 270.0f ? endRotation - 360.0f : endRotation;
  firstPosition_x = pose.x;
  firstPosition_y = pose.y;
  firstPosition_z = pose.z;
  const float inv = static_cast<float>(1.0 / time);
  co_x = (endPosition.x - pose.x) * inv;
  co_y = (endPosition.y - pose.y) * inv;
  co_drawScale = (endScale - scale) * inv;
  co_rotate = (e - pose.rotation) * inv;
  moveTime = time;
  isInGoToPosition = true;
  co_await WaitForSeconds{time};
  isInGoToPosition = false;
  // A picture nobody advanced frame by frame still ends where it was sent.
  if (moveTime > 0) Snap();
  moveTime = 0;
}

void MoveScript::Update(double dt) {
  if (!isInGoToPosition || moveTime <= 0) return;
  moveTime -= dt;
  // Leaves the time at or below 0, which tells the waking routine that the end was reached.
  if (moveTime <= 0) {
    Snap();
    return;
  }
  const float step = static_cast<float>(dt);
  pose.x += co_x * step;
  pose.y += co_y * step;
  scale += co_drawScale * step;
  pose.rotation += co_rotate * step;
}

}  // namespace hokm
