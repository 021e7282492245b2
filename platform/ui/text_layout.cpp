#include "platform/ui/text_layout.h"

#include <fribidi.h>

#include <algorithm>

namespace hokm::ui {

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out(utf8.size() + 1, U'\0');
  const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                       static_cast<FriBidiStrIndex>(utf8.size()),
                                                       reinterpret_cast<FriBidiChar*>(out.data()));
  out.resize(n);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out(text.size() * 4 + 1, '\0');
  const FriBidiStrIndex n = fribidi_unicode_to_charset(
      FRIBIDI_CHAR_SET_UTF8, reinterpret_cast<const FriBidiChar*>(text.data()),
      static_cast<FriBidiStrIndex>(text.size()), out.data());
  out.resize(n);
  return out;
}

bool IsArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200C || c == 0x200D;
}

namespace {
enum class Kind { kPersian, kLatin, kNeutral };

Kind KindOf(char32_t c, FriBidiCharType type) {
  if (IsArabicScript(c)) return Kind::kPersian;
  if (FRIBIDI_IS_LETTER(type) || FRIBIDI_IS_NUMBER(type)) return Kind::kLatin;
  // Symbols such as the suits have no strong direction but need the Latin font's glyphs.
  if (c > 0x2000 && c != 0x2026 && !(c >= 0x2010 && c <= 0x2027)) return Kind::kLatin;
  return Kind::kNeutral;
}

// Neutrals take the font of the nearest letter before them, else after them, in their level.
std::vector<FontKind> ResolveFonts(std::u32string_view line,
                                   const std::vector<FriBidiCharType>& types,
                                   const std::vector<FriBidiLevel>& levels) {
  const size_t n = line.size();
  std::vector<Kind> kinds(n);
  for (size_t i = 0; i < n; ++i) kinds[i] = KindOf(line[i], types[i]);
  std::vector<FontKind> fonts(n, FontKind::kLatin);
  for (size_t i = 0; i < n; ++i) {
    Kind k = kinds[i];
    for (size_t j = i; k == Kind::kNeutral && j-- > 0 && levels[j] == levels[i];) k = kinds[j];
    for (size_t j = i + 1; k == Kind::kNeutral && j < n && levels[j] == levels[i]; ++j)
      k = kinds[j];
    if (k == Kind::kNeutral) k = levels[i] % 2 ? Kind::kPersian : Kind::kLatin;
    fonts[i] = k == Kind::kPersian ? FontKind::kPersian : FontKind::kLatin;
  }
  return fonts;
}

// Rule L2 of the bidi algorithm on whole runs: from the highest level down to the lowest odd
// level, every stretch of runs at that level or above is reversed.
void ReorderRuns(std::vector<TextRun>& runs) {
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
}  // namespace

std::vector<TextRun> LayoutLine(std::u32string_view line, bool* paragraphRtl) {
  std::vector<TextRun> runs;
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  if (paragraphRtl) *paragraphRtl = false;
  if (n == 0) return runs;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                           levels.data())) {
    runs.push_back({std::u32string(line), 0, FontKind::kLatin});
    return runs;
  }
  if (paragraphRtl) *paragraphRtl = FRIBIDI_IS_RTL(base);
  const std::vector<FontKind> fonts = ResolveFonts(line, types, levels);
  for (FriBidiStrIndex i = 0; i < n; ++i) {
    if (runs.empty() || runs.back().level != levels[i] || runs.back().font != fonts[i])
      runs.push_back({U"", levels[i], fonts[i]});
    runs.back().text.push_back(line[i]);
  }
  ReorderRuns(runs);
  return runs;
}

}  // namespace hokm::ui
