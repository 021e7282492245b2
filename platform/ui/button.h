#pragma once
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace hokm::ui {

// A rounded panel with a label that calls onClick when tapped (down and up on it without a
// drag). It shrinks a little while pressed; a disabled button is dimmed and ignores taps. Its
// look comes from the theme; a size or font size of 0 takes the theme's, and a label too long
// for it is set smaller.
class Button : public Panel {
 public:
  explicit Button(std::string name, std::string text = "", Vec2 size = {}, float fontSize = 0);
  bool Interactable() const override { return interactable; }
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  Label* label() const { return label_; }
  bool interactable = true;

 private:
  Label* label_;
};

}  // namespace hokm::ui
