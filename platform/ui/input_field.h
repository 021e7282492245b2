#pragma once
#include <functional>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace hokm::ui {

// A one-line text entry. A tap focuses it (and opens the on-screen keyboard where there is
// one); typed UTF-8 text is appended and Backspace removes one whole character.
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
  const std::string& text() const { return text_; }

  std::string placeholder;
  size_t characterLimit = 0;  // 0 = no limit
  std::function<void(const std::string&)> onValueChanged, onEndEdit;

 private:
  void Refresh();
  std::string text_;
  Label* label_;
};

}  // namespace hokm::ui
