/*
 * Builds a tappable panel with a label from the theme's look, and shows a press by scaling the
 * whole node between pointer down and pointer up.
 */
#include "platform/ui/button.h"

#include "platform/ui/theme.h"

namespace hokm::ui {

Button::Button(std::string name, std::string text, Vec2 size, float fontSize)
    : Panel(std::move(name), Theme::Instance().buttonRadius) {
  const Theme& theme = Theme::Instance();
  // The width alone decides: {0, 80} takes the theme's whole size, height included.
  this->size = size.x > 0 ? size : theme.buttonSize;
  raycastTarget = true;
  color = theme.button;
  label_ = Make<Label>("label", std::move(text), fontSize > 0 ? fontSize : theme.buttonTextSize);
  label_->size = this->size;
  label_->color = theme.buttonText;
  label_->overflow = Overflow::kShrink;
  onPointerDown = [this](const PointerEvent&) { scale = {0.96f, 0.96f}; };
  onPointerUp = [this](const PointerEvent&) { scale = {1, 1}; };
}

void Button::Draw(RenderContext& context, const Affine& world, float alpha) {
  Panel::Draw(context, world, interactable ? alpha : alpha * 0.5f);
}

}  // namespace hokm::ui
