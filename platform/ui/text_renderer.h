#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/text_layout.h"

namespace hokm::ui {

enum class TextAlign { kLeft, kCenter, kRight };

// Families tried in order; the first installed one is used.
inline const std::vector<std::string> kPersianFontFamilies = {"Vazirmatn", "Noto Sans Arabic",
                                                              "Noto Naskh Arabic", "Nazli", "Homa"};
inline const std::vector<std::string> kLatinFontFamilies = {"DejaVu Sans"};

// Renders text in Persian and English to white surfaces (the caller tints them): each line
// is split into bidi runs, each run shaped by HarfBuzz (through SDL_ttf) in its direction with
// its font, and the runs are laid side by side in visual order on a common baseline.
class TextRenderer {
 public:
  // The renderer of the process, or null (with the reason in the log, once) when a font is
  // missing or SDL_ttf cannot start.
  static TextRenderer* Instance();
  static const std::string& StartError();

  TextRenderer(std::filesystem::path persianFont, std::filesystem::path latinFont);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // One surface holding all lines; lines wider than `wrapWidth` (pixels, 0 = never) break at
  // spaces. Returns null for empty text. The caller frees the surface.
  SDL_Surface* Render(const std::string& utf8, int pixelSize, int wrapWidth, TextAlign align);
  // Width and height in pixels of what Render would produce.
  std::pair<int, int> Measure(const std::string& utf8, int pixelSize, int wrapWidth);

 private:
  struct Line {
    std::vector<TextRun> runs;
    int width = 0;
  };
  TTF_Font* Font(FontKind kind, int pixelSize);
  void Prepare(TTF_Font* font, const TextRun& run);
  int RunWidth(const TextRun& run, int pixelSize);
  std::vector<Line> BreakLines(const std::string& utf8, int pixelSize, int wrapWidth);
  int LineHeight(int pixelSize, int* ascent);

  std::filesystem::path persianFont_, latinFont_;
  std::map<std::pair<FontKind, int>, TTF_Font*> fonts_;
};

}  // namespace hokm::ui
