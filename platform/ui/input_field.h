#pragma once
#include <functional>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace hokm::ui {

// A one-line text entry. A tap focuses it (and opens the on-screen keyboard where there is
// one; the window places the input method's candidates beside it). Typed UTF-8 text is
// appended at the end and Backspace removes one whole character. Text still being composed
// by an input method (SetComposition) shows after the text, underlined, until it is typed.
// While focused, a caret blinks at the end of the text: on the left of right-to-left text.
class InputField : public Panel {
 public:
  InputField(std::string name, Vec2 size, float fontSize = 34);
  ~InputField() override;

  static InputField* Focused();
  void Focus();
  void Unfocus();  // ends editing: onEndEdit runs
  bool focused() const { return Focused() == this; }

  void TypeText(const std::string& utf8);
  void Backspace();
  void SetText(const std::string& utf8);
  // The input method's text in progress (empty when it ends) and its cursor in characters.
  void SetComposition(const std::string& utf8, int cursor);
  const std::string& text() const { return text_; }
  const std::string& composition() const { return composition_; }

  // Places the text, the caret (shown while it blinks on) and the composition's underline.
  void Arrange() override;
  // The caret's x in the field's units and whether it shows now (it blinks).
  float CaretX() const;
  bool CaretVisible() const;

  std::string placeholder;
  size_t characterLimit = 0;  // 0 = no limit
  std::function<void(const std::string&)> onValueChanged, onEndEdit;

  static constexpr double kBlinkSeconds = 0.53;

 private:
  void Refresh();
  std::string text_, composition_;
  Label* label_;
  Image* caret_;
  Image* underline_;
  double lastEdit_ = 0;
};

}  // namespace hokm::ui
