#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/font_chain.h"
#include "platform/ui/text_layout.h"

namespace hokm::ui {

// How a text is set: size in pixels, the width lines break at (0: never), the alignment of
// the lines and the paragraph direction (kLanguage already resolved by the caller).
struct TextStyle {
  int pixelSize = 32;
  int wrapWidth = 0;
  TextAlign align = TextAlign::kCenter;
  TextDirection direction = TextDirection::kAuto;
};

// Renders text in Persian and English to white surfaces (the caller tints them). Each
// paragraph is analysed once (direction, embedding levels), its characters get their fonts
// from the font chain glyph by glyph, its lines are broken at spaces in logical order, and
// each line is reordered and drawn run by run, every run shaped by HarfBuzz (through SDL_ttf)
// in its direction with its font, on a common baseline.
class TextRenderer {
 public:
  // The renderer of the process, or null (with the reason in the log, once) when a font of
  // the chain is missing or SDL_ttf cannot start.
  static TextRenderer* Instance();
  static const std::string& StartError();

  explicit TextRenderer(std::vector<std::filesystem::path> chainFiles);

  // One surface holding all lines; null for empty text. The caller frees the surface.
  SDL_Surface* Render(const std::string& utf8, const TextStyle& style);
  // Width and height in pixels of what Render would produce.
  std::pair<int, int> Measure(const std::string& utf8, const TextStyle& style);
  // Whether the first paragraph of `utf8` reads right to left under `direction`.
  static bool IsRtl(const std::string& utf8, TextDirection direction);
  int LineHeight(int pixelSize, int* ascent = nullptr);

  FontChain& fonts() { return chain_; }

 private:
  struct Line {
    std::vector<TextRun> runs;  // visual order
    int width = 0;
    bool rtl = false;
  };
  void Prepare(TTF_Font* font, const TextRun& run);
  int RunWidth(const TextRun& run, int pixelSize);
  int Width(const std::vector<TextRun>& runs, int pixelSize);
  std::vector<Line> BreakLines(const std::string& utf8, const TextStyle& style);

  FontChain chain_;
};

}  // namespace hokm::ui
