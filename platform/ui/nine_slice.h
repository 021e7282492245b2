#pragma once
#include <string>

#include "platform/ui/image.h"

namespace hokm::ui {

// A picture drawn in nine parts so it takes any size without stretching its frame: the four
// corners keep their size, the edges stretch along themselves, the middle both ways. For
// panels, buttons and bubbles drawn from one small image file.
class NineSlice : public Image {
 public:
  // `border`: the frame's width on each side, in pixels of the image file.
  NineSlice(std::string name, std::string imageName, Insets border)
      : Image(std::move(name), std::move(imageName)), border(border) {}
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  Insets border;
  float borderScale = 1;  // units of the node per pixel of the file's frame
};

}  // namespace hokm::ui
