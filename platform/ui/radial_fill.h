#pragma once
#include "platform/ui/node.h"

namespace hokm::ui {

// A disc filled clockwise from the top to `fillAmount` (0..1), as the countdown ring of a timer.
class RadialFill : public Node {
 public:
  explicit RadialFill(std::string name = "") : Node(std::move(name)) {}
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  float fillAmount = 1;
};

}  // namespace hokm::ui
