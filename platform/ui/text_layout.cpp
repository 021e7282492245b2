/*
 * Converts between UTF-8 and UTF-32 and works out the visual order of mixed-direction text with
 * FriBidi. A Paragraph computes its levels once in the constructor; Runs then cuts a line out of
 * them by level and font and passes the pieces to ReorderRuns. Characters inside a run stay in
 * logical order throughout, so whoever shapes the run must apply its direction.
 */
#include "platform/ui/text_layout.h"

#include <fribidi.h>

#include <algorithm>

namespace hokm::ui {

std::u32string Utf8ToUtf32(std::string_view utf8) {
  // A code point takes at least one byte, so the byte count bounds the length; the string is then
  // cut to the number FriBidi reports.
  std::u32string out(utf8.size() + 1, U'\0');
  const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                       static_cast<FriBidiStrIndex>(utf8.size()),
                                                       reinterpret_cast<FriBidiChar*>(out.data()));
  out.resize(n);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  // Room for four bytes per character, the most UTF-8 needs, and a terminating zero.
  std::string out(text.size() * 4 + 1, '\0');
  const FriBidiStrIndex n = fribidi_unicode_to_charset(
      FRIBIDI_CHAR_SET_UTF8, reinterpret_cast<const FriBidiChar*>(text.data()),
      static_cast<FriBidiStrIndex>(text.size()), out.data());
  out.resize(n);
  return out;
}

// U+200C and U+200D lie outside the Arabic blocks but control how neighbouring letters join, so
// they count as part of the script.
bool IsArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200C || c == 0x200D;
}

Paragraph::Paragraph(std::u32string_view text, TextDirection direction) : text_(text) {
  const auto n = static_cast<FriBidiStrIndex>(text_.size());
  // A uniform level is set first, so that the early returns for empty text and for a FriBidi
  // failure still leave one valid level per character.
  levels_.assign(text_.size(), direction == TextDirection::kRightToLeft ? 1 : 0);
  rtl_ = direction == TextDirection::kRightToLeft;
  if (n == 0) return;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text_.data());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  // `base` goes in as the wanted direction and comes out as the resolved one; with FRIBIDI_PAR_ON
  // FriBidi picks it from the text. That is why rtl_ is read from it again afterwards.
  FriBidiParType base = direction == TextDirection::kRightToLeft   ? FRIBIDI_PAR_RTL
                        : direction == TextDirection::kLeftToRight ? FRIBIDI_PAR_LTR
                                                                   : FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
    return;
  rtl_ = FRIBIDI_IS_RTL(base);
  for (FriBidiStrIndex i = 0; i < n; ++i) levels_[i] = levels[i];
}

std::vector<TextRun> Paragraph::Runs(size_t begin, size_t end,
                                     const std::vector<int>& fonts) const {
  std::vector<TextRun> runs;
  end = std::min(end, text_.size());
  if (begin >= end) return runs;
  // Works on a copy, because which spaces are trailing depends on where this line ends.
  std::vector<uint8_t> levels(levels_.begin() + begin, levels_.begin() + end);
  // Rule L1: whitespace at the end of the line goes back to the paragraph's level.
  const uint8_t base = rtl_ ? 1 : 0;
  for (size_t i = end; i-- > begin;) {
    const char32_t c = text_[i];
    if (c != U' ' && c != U'\t' && c != 0x200C && c != 0x200D) break;
    levels[i - begin] = base;
  }
  for (size_t i = begin; i < end; ++i) {
    const int level = levels[i - begin];
    // `fonts` is indexed by position in the paragraph, while `levels` starts at the line's
    // beginning.
    if (runs.empty() || runs.back().level != level || runs.back().font != fonts[i])
      runs.push_back({U"", level, fonts[i]});
    runs.back().text.push_back(text_[i]);
  }
  ReorderRuns(runs);
  return runs;
}

void ReorderRuns(std::vector<TextRun>& runs) {
  // With no odd level lowestOdd stays at 1000, the loop does not run and the order is kept. Runs A
  // b c D with levels 1 2 2 1 become A c b D at level 2 and D b c A at level 1, so b still
  // precedes c.
  int highest = 0, lowestOdd = 1000;
  for (const auto& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + i, runs.begin() + j);
      i = j;
    }
  }
}

}  // namespace hokm::ui
