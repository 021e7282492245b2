#include "platform/ui/utf8.h"

namespace hokm::ui {

void PopLastCharacter(std::string& text) {
  size_t n = text.size();
  while (n > 0 && IsContinuation(text[n - 1])) --n;
  // A lone run of continuation bytes (broken input) goes as one piece.
  text.resize(n > 0 ? n - 1 : 0);
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++count;
  return count;
}

}  // namespace hokm::ui
