#pragma once
#include <cmath>

namespace hokm {

// A position in the table's world plane with a turn about the viewing axis, in degrees.
struct Pose {
  float x = 0, y = 0, z = 0;
  float rotation = 0;

  // This pose read in the frame of `parent` (a child of it), as a world pose.
  Pose InFrameOf(const Pose& parent) const {
    const float rad = parent.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    return {parent.x + x * c - y * s, parent.y + x * s + y * c, parent.z + z,
            parent.rotation + rotation};
  }
};

}  // namespace hokm
