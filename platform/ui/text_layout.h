#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hokm::ui {

// The direction a paragraph is read in. kAuto takes it from the paragraph's first strong
// letter; kLanguage is the current language's (right to left in Persian), which is what a
// screen's own texts want: a Persian sentence that opens with a Latin word still reads from
// the right.
enum class TextDirection : uint8_t { kAuto, kRightToLeft, kLeftToRight, kLanguage };

// kStart and kEnd follow the paragraph's direction: kStart is the right edge of a
// right-to-left paragraph. kLeft and kRight are fixed edges.
enum class TextAlign : uint8_t { kStart, kCenter, kEnd, kLeft, kRight };

// A piece of one line that is shaped in one go: one embedding level, one font.
struct TextRun {
  std::u32string text;  // logical order
  int level = 0;        // bidi embedding level; odd levels are right to left
  int font = 0;         // index in the font chain
  bool rtl() const { return level % 2 == 1; }
};

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);

// Letters of the Arabic script (Persian included) and the joiners that belong to them.
bool IsArabicScript(char32_t c);

// The bidi analysis of one paragraph (no line feeds), done once for the whole paragraph: its
// direction and the embedding level of every character. Lines are broken in logical order
// afterwards and each line is reordered on its own (Runs), as the bidi algorithm asks, so a
// wrapped Persian paragraph keeps its direction on a line that opens with a Latin word.
class Paragraph {
 public:
  // `direction` must be resolved (not kLanguage).
  Paragraph(std::u32string_view text, TextDirection direction);

  bool rtl() const { return rtl_; }
  const std::u32string& text() const { return text_; }
  const std::vector<uint8_t>& levels() const { return levels_; }

  // The characters [begin, end) as one line, split into runs of one level and one font and
  // returned in visual order, left to right. `fonts` holds a font index per character of the
  // paragraph. Spaces at the line's end take the paragraph's level, so they never land in
  // the middle of a right-to-left line.
  std::vector<TextRun> Runs(size_t begin, size_t end, const std::vector<int>& fonts) const;

 private:
  std::u32string text_;
  std::vector<uint8_t> levels_;
  bool rtl_ = false;
};

// Rule L2 of the bidi algorithm on whole runs: from the highest level down to the lowest odd
// level, every stretch of runs at that level or above is reversed.
void ReorderRuns(std::vector<TextRun>& runs);

}  // namespace hokm::ui
