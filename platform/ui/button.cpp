#include "platform/ui/button.h"

namespace hokm::ui {

Button::Button(std::string name, std::string text, Vec2 size, float fontSize)
    : Panel(std::move(name), 18) {
  this->size = size;
  raycastTarget = true;
  color = {52, 120, 86, 255};
  label_ = Make<Label>("label", std::move(text), fontSize);
  label_->size = size;
  onPointerDown = [this](const PointerEvent&) { scale = {0.96f, 0.96f}; };
  onPointerUp = [this](const PointerEvent&) { scale = {1, 1}; };
}

void Button::Draw(RenderContext& context, const Affine& world, float alpha) {
  Panel::Draw(context, world, interactable ? alpha : alpha * 0.5f);
}

}  // namespace hokm::ui
