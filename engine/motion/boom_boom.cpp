/*
 * Swings a scale between 1 and a lower limit by frame time, clamping at whichever end a step
 * passes and turning round there.
 */
#include "engine/motion/boom_boom.h"

namespace hokm {

void BoomBoom::Start(float currentScale) {
  startScale = scale = currentScale;
  shrinking = true;
}

void BoomBoom::Update(double dt) {
  const float step = speed * static_cast<float>(dt);
  if (shrinking) {
    scale -= step;
    if (scale <= limit) {
      scale = limit;
      shrinking = false;
    }
  } else {
    scale += step;
    if (scale >= 1) {
      scale = 1;
      shrinking = true;
    }
  }
}

}  // namespace hokm
