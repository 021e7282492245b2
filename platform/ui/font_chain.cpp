/*
 * Picks a font for each character of a text and opens the fonts on demand. Choose finds a
 * preferred chain index, then asks HasGlyph whether that font can draw the character; HasGlyph
 * goes through At, which opens a file at a given size once and keeps the handle until the
 * destructor closes it.
 */
#include "platform/ui/font_chain.h"

#include <fribidi.h>

#include "platform/runtime/log.h"
#include "platform/ui/text_layout.h"

namespace hokm::ui {
namespace {
constexpr int kCoverageSize = 16;  // glyph coverage does not depend on the size

bool IsMark(char32_t c) {
  // Joiners, direction marks and variation selectors draw nothing of their own: they go with
  // the character before them so they never split a shaping run.
  return c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || (c >= 0xFE00 && c <= 0xFE0F);
}

bool IsLetterOrDigit(char32_t c) {
  const FriBidiCharType type = fribidi_get_bidi_type(c);
  return FRIBIDI_IS_LETTER(type) || FRIBIDI_IS_NUMBER(type);
}
}  // namespace

FontChain::FontChain(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}

FontChain::~FontChain() {
  // SDL_ttf frees its font library on shutdown, so a chain that outlives TTF_Quit must not close
  // its fonts any more.
  if (!TTF_WasInit()) return;
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* FontChain::At(int index, int pixelSize) {
  if (index < 0 || index >= size()) return nullptr;
  const auto key = std::make_pair(index, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(files_[index].c_str(), pixelSize);
  if (!font) Log("Font could not be opened: " + files_[index].string());
  // A failed open is kept as null too, so a bad file is tried and logged once per size.
  fonts_[key] = font;
  return font;
}

bool FontChain::HasGlyph(int index, char32_t c) {
  TTF_Font* font = At(index, kCoverageSize);
  return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c));
}

std::vector<int> FontChain::Choose(std::u32string_view text, const std::vector<uint8_t>& levels) {
  const size_t n = text.size();
  std::vector<int> fonts(n, kLatin);
  std::vector<int> script(n, -1);  // the script font of letters and digits, -1 for the rest
  for (size_t i = 0; i < n; ++i)
    if (IsLetterOrDigit(text[i])) script[i] = IsArabicScript(text[i]) ? kPersian : kLatin;
  auto firstWith = [&](char32_t c, int preferred) {
    if (HasGlyph(preferred, c)) return preferred;
    for (int f = 0; f < size(); ++f)
      if (f != preferred && HasGlyph(f, c)) return f;
    return preferred;
  };
  // Characters past the end of levels count as level 0, left to right.
  auto level = [&](size_t i) { return i < levels.size() ? levels[i] : 0; };
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    if (IsMark(c)) {
      fonts[i] = i > 0 ? fonts[i - 1] : kPersian;
      continue;
    }
    if (script[i] >= 0) {
      fonts[i] = firstWith(c, script[i]);
      continue;
    }
    int preferred = -1;
    // Looking back uses the font the letter finally got, fallback included; looking ahead has to
    // use the letter's script, since fonts[j] is not decided yet and still holds kLatin.
    for (size_t j = i; preferred < 0 && j-- > 0 && level(j) == level(i);)
      if (script[j] >= 0) preferred = fonts[j];
    for (size_t j = i + 1; preferred < 0 && j < n && level(j) == level(i); ++j)
      if (script[j] >= 0) preferred = script[j];
    if (preferred < 0) preferred = level(i) % 2 ? kPersian : kLatin;
    fonts[i] = firstWith(c, preferred);
  }
  return fonts;
}

}  // namespace hokm::ui
