/*
 * Edits one line of text, with focus shared by the whole program: a single static pointer names
 * the field that has it. Every edit goes through Refresh, which picks what the label shows and
 * restarts the caret's blink. Arrange then places label, caret and underline from text widths
 * measured in the field's units. The text grows and shrinks only at its end; text being composed
 * is held apart from it and joined on only for display.
 */
#include "platform/ui/input_field.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/runtime/scheduler.h"
#include "platform/ui/language.h"
#include "platform/ui/text_renderer.h"
#include "platform/ui/theme.h"
#include "platform/ui/utf8.h"

namespace hokm::ui {
namespace {
InputField*& FocusedField() {
  static InputField* field = nullptr;
  return field;
}
constexpr float kInset = 12;

// Width of `utf8` as `label` sets it, in the label's units.
float TextWidth(const Label& label, const std::string& utf8) {
  TextRenderer* renderer = TextRenderer::Instance();
  if (!renderer || utf8.empty()) return 0;
  const float ppu = Viewport::Instance().pixelsPerUnit();
  const int pixels = std::max(1, static_cast<int>(std::lround(label.fontSize * ppu)));
  // Divides by the rounded pixel size really measured, not by ppu: size 34 at 1.3 pixels per unit
  // is measured at 44, so widths are scaled by 34/44.
  return renderer->Measure(utf8, {pixels, 0, label.align, label.ResolvedDirection()}).first *
         label.fontSize / pixels;
}
}  // namespace

InputField::InputField(std::string name, Vec2 size, float fontSize)
    : Panel(std::move(name), Theme::Instance().fieldRadius) {
  this->size = size;
  raycastTarget = true;
  color = Theme::Instance().field;
  label_ = Make<Label>("text", "", fontSize);
  label_->size = {size.x - 2 * kInset, size.y};
  label_->align = TextAlign::kStart;
  // Like a phone's text box: the text reads the way its first letter does, so a Persian name
  // typed on an English screen still runs from the right.
  label_->direction = TextDirection::kAuto;
  label_->overflow = Overflow::kClip;
  label_->color = {30, 30, 30, 255};
  underline_ = Make<Image>("composition");
  underline_->color = {30, 30, 30, 255};
  underline_->active = false;
  caret_ = Make<Image>("caret");
  caret_->size = {3, fontSize * 1.2f};
  caret_->color = {30, 30, 30, 255};
  caret_->active = false;
  onClick = [this](const PointerEvent&) { Focus(); };
}

InputField::~InputField() {
  // The static pointer must not outlive the field; onEndEdit does not run on this path.
  if (FocusedField() == this) FocusedField() = nullptr;
}

InputField* InputField::Focused() {
  return FocusedField();
}

void InputField::Focus() {
  if (FocusedField() == this) return;
  // The old field ends first, so its onEndEdit runs before this one is focused.
  if (FocusedField()) FocusedField()->Unfocus();
  FocusedField() = this;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  Refresh();
}

void InputField::Unfocus() {
  if (FocusedField() != this) return;
  // Cleared before Refresh, which shows the placeholder only in an unfocused field, and before
  // onEndEdit, which may then focus another field.
  FocusedField() = nullptr;
  composition_.clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  Refresh();
  if (onEndEdit) onEndEdit(text_);
}

void InputField::TypeText(const std::string& utf8) {
  composition_.clear();
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    while (i + len < utf8.size() && IsContinuation(utf8[i + len])) ++len;
    // Checked before each whole character: with a limit of 3 and "ab" in the field, typing "cde"
    // adds only the c.
    if (characterLimit && CharacterCount(text_) >= characterLimit) break;
    text_.append(utf8, i, len);
    i += len;
  }
  Refresh();
  if (onValueChanged) onValueChanged(text_);
}

void InputField::Backspace() {
  // While an input method composes, the key is its own business.
  if (text_.empty() || !composition_.empty()) return;
  PopLastCharacter(text_);
  Refresh();
  if (onValueChanged) onValueChanged(text_);
}

void InputField::SetText(const std::string& utf8) {
  text_.clear();
  TypeText(utf8);
}

void InputField::SetComposition(const std::string& utf8, int cursor) {
  composition_ = utf8;
  Refresh();
}

void InputField::Refresh() {
  lastEdit_ = Scheduler::Instance().realtime();
  const bool empty = text_.empty() && composition_.empty();
  label_->text = empty ? (focused() ? "" : placeholder) : text_ + composition_;
  label_->color = empty ? Theme::Instance().placeholder : Theme::Instance().fieldText;
}

float InputField::CaretX() const {
  // The end of the text, where typing goes on: the left end of right-to-left text.
  const std::string shown = text_ + composition_;
  const bool rtl =
      shown.empty() ? LanguageIsRtl() : TextRenderer::IsRtl(shown, label_->ResolvedDirection());
  // Text wider than the label is clipped, so the caret stops at the label's edge.
  const float w = std::min(TextWidth(*label_, shown), label_->size.x);
  const float left = -pivot.x * size.x + kInset, right = left + label_->size.x;
  return rtl ? right - w : left + w;
}

bool InputField::CaretVisible() const {
  if (!focused()) return false;
  const double since = Scheduler::Instance().realtime() - lastEdit_;
  // Each edit resets lastEdit_, so the caret shows for the first 0.53 seconds after it, then hides
  // for as long.
  return std::fmod(since, 2 * kBlinkSeconds) < kBlinkSeconds;
}

void InputField::Arrange() {
  label_->position = {-pivot.x * size.x + kInset + label_->size.x / 2, (0.5f - pivot.y) * size.y};
  caret_->active = CaretVisible();
  if (caret_->active) caret_->position = {CaretX(), label_->position.y};
  underline_->active = focused() && !composition_.empty();
  if (underline_->active) {
    // Under the composed part, which is the last of the text in reading order.
    const float whole = TextWidth(*label_, text_ + composition_);
    const float typed = TextWidth(*label_, text_);
    const float caret = CaretX();
    const bool rtl = TextRenderer::IsRtl(text_ + composition_, label_->ResolvedDirection());
    // With 120 units in all, 90 of them typed, and the caret at 200, the line runs from 170 to 200
    // left to right, or from 200 to 230 right to left.
    const float from = rtl ? caret : caret - (whole - typed);
    underline_->size = {whole - typed, 2};
    underline_->position = {from + underline_->size.x / 2,
                            label_->position.y + label_->fontSize * 0.6f};
  }
}

}  // namespace hokm::ui
