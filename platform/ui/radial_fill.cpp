/*
 * Draws a filled sector of a disc as triangles that share the centre of the node's rectangle,
 * starting at the top and running clockwise, with a diameter equal to the shorter side.
 */
#include "platform/ui/radial_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/render_context.h"

namespace hokm::ui {

void RadialFill::Draw(RenderContext& context, const Affine& world, float alpha) {
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  const float radius = std::min(size.x, size.y) / 2;
  const Vec2 centre{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
  // A full disc gets 72 segments of 5 degrees; a quarter gets 18, and the smallest fill still gets
  // one.
  const int segments = std::max(1, static_cast<int>(std::ceil(72 * fill)));
  const float sweep = fill * 2 * 3.14159265f;
  // The sign puts the starting point at centre.y - radius where y grows downward and at centre.y +
  // radius where the transform mirrors it.
  const float flip = world.Determinant() < 0 ? -1.0f : 1.0f;  // clockwise on screen either way
  std::vector<Vec2> points;
  points.reserve(segments * 3);
  auto at = [&](int i) {
    const float a = sweep * i / segments;
    return Vec2{centre.x + radius * std::sin(a), centre.y - flip * radius * std::cos(a)};
  };
  for (int i = 0; i < segments; ++i) {
    points.push_back(centre);
    points.push_back(at(i));
    points.push_back(at(i + 1));
  }
  context.DrawTriangles(world, points, color, alpha);
}

}  // namespace hokm::ui
