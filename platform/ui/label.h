#pragma once
#include <string>

#include "platform/ui/node.h"
#include "platform/ui/text_renderer.h"

namespace hokm::ui {

// Text in Persian and/or English, shaped and laid out in visual order. The text sits inside
// the node's rectangle by `align` and is centred vertically; with `wrap` it breaks at the
// rectangle's width.
class Label : public Node {
 public:
  explicit Label(std::string name = "", std::string text = "", float fontSize = 32)
      : Node(std::move(name)), text(std::move(text)), fontSize(fontSize) {}
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  std::string text;
  float fontSize;
  TextAlign align = TextAlign::kCenter;
  bool wrap = false;
};

}  // namespace hokm::ui
