#pragma once
#include <string>

#include "platform/ui/node.h"

namespace hokm::ui {

// A picture from a data file (through Resources), or a plain rectangle of `color` without one.
class Image : public Node {
 public:
  explicit Image(std::string name = "", std::string imageName = "")
      : Node(std::move(name)), imageName(std::move(imageName)) {}
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  std::string imageName;
};

// A filled rectangle with rounded corners; `radius` in local units.
class Panel : public Image {
 public:
  explicit Panel(std::string name = "", float radius = 16)
      : Image(std::move(name)), radius(radius) {}
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  float radius;
};

}  // namespace hokm::ui
