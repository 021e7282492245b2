#include "platform/ui/input_field.h"

#include <SDL2/SDL.h>

#include "platform/ui/utf8.h"

namespace hokm::ui {
namespace {
InputField*& FocusedField() {
  static InputField* field = nullptr;
  return field;
}
}  // namespace

InputField::InputField(std::string name, Vec2 size, float fontSize) : Panel(std::move(name), 12) {
  this->size = size;
  raycastTarget = true;
  color = {250, 250, 250, 255};
  label_ = Make<Label>("text", "", fontSize);
  label_->size = {size.x - 24, size.y};
  label_->color = {30, 30, 30, 255};
  onClick = [this](const PointerEvent&) { Focus(); };
}

InputField::~InputField() {
  if (FocusedField() == this) FocusedField() = nullptr;
}

InputField* InputField::Focused() {
  return FocusedField();
}

void InputField::Focus() {
  if (FocusedField() == this) return;
  if (FocusedField()) FocusedField()->Unfocus();
  FocusedField() = this;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  Refresh();
}

void InputField::Unfocus() {
  if (FocusedField() != this) return;
  FocusedField() = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  Refresh();
  if (onEndEdit) onEndEdit(text_);
}

void InputField::TypeText(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80)
      ++len;
    if (characterLimit && CharacterCount(text_) >= characterLimit) break;
    text_.append(utf8, i, len);
    i += len;
  }
  Refresh();
  if (onValueChanged) onValueChanged(text_);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  PopLastCharacter(text_);
  Refresh();
  if (onValueChanged) onValueChanged(text_);
}

void InputField::SetText(const std::string& utf8) {
  text_.clear();
  TypeText(utf8);
}

void InputField::Refresh() {
  const bool empty = text_.empty();
  label_->text = empty ? placeholder : text_;
  if (focused()) label_->text += "|";
  label_->color = empty ? Color{140, 140, 140, 255} : Color{30, 30, 30, 255};
}

}  // namespace hokm::ui
