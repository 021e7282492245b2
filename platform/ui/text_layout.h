#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hokm::ui {

enum class FontKind { kPersian, kLatin };

// A piece of one line that is shaped in one go: one embedding level, one font.
struct TextRun {
  std::u32string text;  // logical order
  int level = 0;        // bidi embedding level; odd levels are right to left
  FontKind font = FontKind::kLatin;
  bool rtl() const { return level % 2 == 1; }
};

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);

// Letters of the Arabic script (Persian included) and the joiners that belong to them.
bool IsArabicScript(char32_t c);

// Splits one line (no line feeds) into runs of one level and one font and returns them in
// visual order, left to right. The paragraph direction follows the first strong letter.
// Neutral characters (spaces, punctuation) stay with the font of the letters before them, so
// the spaces between Persian words are shaped with the Persian font.
std::vector<TextRun> LayoutLine(std::u32string_view line, bool* paragraphRtl = nullptr);

}  // namespace hokm::ui
