#pragma once
#include <string>
#include <string_view>

namespace hokm::ui {

// A byte that continues a character begun before it (10xxxxxx).
constexpr bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Removes the last whole character (all bytes of its UTF-8 sequence); harmless on empty text.
void PopLastCharacter(std::string& text);
// Number of characters (code points) in UTF-8 text.
size_t CharacterCount(std::string_view text);

}  // namespace hokm::ui
