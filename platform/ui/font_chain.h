#pragma once
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hokm::ui {

// The font files texts are drawn with, in the order they are tried: the Persian font, the
// Latin font, the symbols font. They are bundled with the program (copied at build time from
// Debian's font packages, with their licences) and found through Resources, never through
// fontconfig, which a phone or a browser does not have.
inline const std::vector<std::string> kFontChainFiles = {
    "NotoSansArabic-Regular.ttf", "DejaVuSans.ttf", "NotoSansSymbols2-Regular.ttf"};

// The fonts of the chain at every size asked for, and the choice of font per character.
class FontChain {
 public:
  static constexpr int kPersian = 0, kLatin = 1;

  // `files` in chain order; the first two (Persian, Latin) are required by the caller.
  explicit FontChain(std::vector<std::filesystem::path> files);
  ~FontChain();
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  int size() const { return static_cast<int>(files_.size()); }
  // The font `index` at `pixelSize`, opened once; null when its file cannot be read.
  TTF_Font* At(int index, int pixelSize);
  bool HasGlyph(int index, char32_t c);

  // A font index for every character of `text` (with its bidi `levels`), glyph by glyph:
  // letters and digits try the font of their script first; other characters (spaces,
  // brackets, dots, symbols) the font of the nearest letter of their own level, before them
  // or else after them (else Persian at a right-to-left level), so a bracket inside a Persian
  // run stays Persian when the Persian font has it; then the rest of the chain in order. A
  // character no font has keeps its first choice.
  std::vector<int> Choose(std::u32string_view text, const std::vector<uint8_t>& levels);

 private:
  std::vector<std::filesystem::path> files_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace hokm::ui
