/*
 * Turns UTF-8 text into one white surface, or into its size. Measure and Render share BreakLines
 * and LineHeight, so both see the same lines. BreakLines splits at line feeds, lets Paragraph and
 * the font chain analyse the pieces, and measures candidate lines to find the cuts. Direction and
 * script are state on the font handle, so Prepare must run before a run is measured or drawn.
 */
#include "platform/ui/text_renderer.h"

#include <algorithm>
#include <memory>

#include "platform/runtime/log.h"
#include "platform/ui/resources.h"
#include "platform/ui/theme.h"

namespace hokm::ui {
namespace {
// Shared by StartRenderer, which writes the reason for a failed start, and the two static
// accessors that report it.
std::string& ErrorText() {
  static std::string error;
  return error;
}

std::unique_ptr<TextRenderer> StartRenderer() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    ErrorText() = std::string("Text unavailable: ") + TTF_GetError();
    return nullptr;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& name : Theme::Instance().fonts) {
    if (auto file = Resources::Instance().FindFont(name)) {
      // A file's place in this list is its index in the chain. Until two files are found a missing
      // font ends the start; later ones are skipped and those behind them move up, so with the
      // third of four missing the fourth gets index 2.
      files.push_back(*file);
    } else if (files.size() < 2) {
      ErrorText() =
          "Font not found: " + name + " (looked in " + Resources::Instance().FontFolders() + ")";
      return nullptr;
    } else {
      Log("Font not found, left out of the chain: " + name);
    }
  }
  return std::make_unique<TextRenderer>(std::move(files));
}
}  // namespace

TextRenderer* TextRenderer::Instance() {
  // The start is tried once per process. After a failure the pointer stays null, and later calls
  // do not try again.
  static std::unique_ptr<TextRenderer> instance = StartRenderer();
  static bool reported = false;
  if (!instance && !reported) {
    Log(ErrorText());
    reported = true;
  }
  return instance.get();
}

const std::string& TextRenderer::StartError() {
  // Makes sure the start has been tried before its error is read; the text is empty if it
  // succeeded.
  Instance();
  return ErrorText();
}

TextRenderer::TextRenderer(std::vector<std::filesystem::path> chainFiles)
    : chain_(std::move(chainFiles)) {}

void TextRenderer::Prepare(TTF_Font* font, const TextRun& run) {
  TTF_SetFontDirection(font, run.rtl() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  // The script follows from the run's direction, not from its letters: digits inside Persian text
  // have an even level and are shaped as "Latn".
  TTF_SetFontScriptName(font, run.rtl() ? "Arab" : "Latn");
}

int TextRenderer::RunWidth(const TextRun& run, int pixelSize) {
  TTF_Font* font = chain_.At(run.font, pixelSize);
  // A font that cannot be had counts as zero width, which matches Render skipping the run.
  if (!font) return 0;
  Prepare(font, run);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, Utf32ToUtf8(run.text).c_str(), &w, &h);
  return w;
}

int TextRenderer::Width(const std::vector<TextRun>& runs, int pixelSize) {
  int width = 0;
  for (const auto& run : runs) width += RunWidth(run, pixelSize);
  return width;
}

int TextRenderer::LineHeight(int pixelSize, int* ascent) {
  // The Persian and Latin fonts set the line; other fonts of the chain sit on its baseline.
  int up = 0, down = 0;
  for (int f : {FontChain::kPersian, FontChain::kLatin}) {
    if (TTF_Font* font = chain_.At(f, pixelSize)) {
      up = std::max(up, TTF_FontAscent(font));
      // SDL_ttf gives the descent as a negative number. Ascent and descent are maximised
      // separately: 30/-10 and 28/-12 make a line of 30 + 12 = 42 pixels.
      down = std::max(down, -TTF_FontDescent(font));
    }
  }
  if (ascent) *ascent = up;
  return up + down;
}

bool TextRenderer::IsRtl(const std::string& utf8, TextDirection direction) {
  const std::u32string all = Utf8ToUtf32(utf8);
  // Without a line feed find returns npos, and substr then takes the whole text.
  return Paragraph(std::u32string_view(all).substr(0, all.find(U'\n')), direction).rtl();
}

std::vector<TextRenderer::Line> TextRenderer::BreakLines(const std::string& utf8,
                                                         const TextStyle& style) {
  std::vector<Line> lines;
  const std::u32string all = Utf8ToUtf32(utf8);
  size_t start = 0;
  // The comparison includes the end, so "a\n" gives two lines, the second one empty.
  while (start <= all.size()) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    const Paragraph paragraph(std::u32string_view(all).substr(start, end - start), style.direction);
    const std::vector<int> fonts = chain_.Choose(paragraph.text(), paragraph.levels());
    auto line = [&](size_t a, size_t b) {
      Line l{paragraph.Runs(a, b, fonts), 0, paragraph.rtl()};
      l.width = Width(l.runs, style.pixelSize);
      return l;
    };
    // Greedy breaking at spaces in logical order; each line is reordered on its own.
    const std::u32string& text = paragraph.text();
    size_t from = 0;
    while (true) {
      Line whole = line(from, text.size());
      if (style.wrapWidth <= 0 || whole.width <= style.wrapWidth) {
        lines.push_back(std::move(whole));
        break;
      }
      size_t cut = std::u32string::npos;
      // The search starts one past `from`, so a space at the very start cannot become a cut that
      // yields an empty line.
      for (size_t sp = text.find(U' ', from + 1); sp != std::u32string::npos;
           sp = text.find(U' ', sp + 1)) {
        // The first space is accepted unmeasured, so a word too wide for the box gets its own line
        // and the rest goes on wrapping. With words of 100 pixels, spaces of 10 and a wrap width
        // of 250, two words (210) fit, the third (320) stops the search, and the cut stays behind
        // the second.
        if (cut != std::u32string::npos && line(from, sp).width > style.wrapWidth) break;
        cut = sp;
      }
      if (cut == std::u32string::npos) {
        lines.push_back(std::move(whole));  // one word wider than the box: it overflows
        break;
      }
      lines.push_back(line(from, cut));
      // The space at the cut belongs to neither line.
      from = cut + 1;
    }
    start = end + 1;
  }
  return lines;
}

std::pair<int, int> TextRenderer::Measure(const std::string& utf8, const TextStyle& style) {
  if (utf8.empty() || style.pixelSize <= 0) return {0, 0};
  auto lines = BreakLines(utf8, style);
  int width = 0;
  for (const auto& line : lines) width = std::max(width, line.width);
  return {width, LineHeight(style.pixelSize) * static_cast<int>(lines.size())};
}

SDL_Surface* TextRenderer::Render(const std::string& utf8, const TextStyle& style) {
  if (utf8.empty() || style.pixelSize <= 0) return nullptr;
  auto lines = BreakLines(utf8, style);
  int ascent = 0;
  const int lineHeight = LineHeight(style.pixelSize, &ascent);
  // Starting at 1 gives text without any width, such as a lone line feed, a surface one pixel
  // wide.
  int width = 1;
  for (const auto& line : lines) width = std::max(width, line.width);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
      0, width, lineHeight * static_cast<int>(lines.size()), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Transparent white, not transparent black: blending mixes in the colour underneath, and black
  // would leave grey edges on the glyphs.
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    TextAlign align = style.align;
    // Resolved per line, since paragraphs of one text can differ in direction. In a surface 300
    // wide, a line of 180 starts at 0, 60 or 120 for left, centre and right.
    if (align == TextAlign::kStart) align = line.rtl ? TextAlign::kRight : TextAlign::kLeft;
    if (align == TextAlign::kEnd) align = line.rtl ? TextAlign::kLeft : TextAlign::kRight;
    int x = align == TextAlign::kLeft     ? 0
            : align == TextAlign::kCenter ? (width - line.width) / 2
                                          : width - line.width;
    for (const auto& run : line.runs) {
      TTF_Font* font = chain_.At(run.font, style.pixelSize);
      if (!font) continue;
      Prepare(font, run);
      SDL_Surface* piece = TTF_RenderUTF8_Blended(font, Utf32ToUtf8(run.text).c_str(), white);
      if (!piece) continue;
      // Glyphs of neighbouring runs may touch: blending keeps both edges.
      SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
      // Puts the font's baseline on the line's: with a line ascent of 30, a font with ascent 24 is
      // drawn 6 pixels lower.
      SDL_Rect dst{x, static_cast<int>(i) * lineHeight + ascent - TTF_FontAscent(font), piece->w,
                   piece->h};
      SDL_BlitSurface(piece, nullptr, out, &dst);
      x += piece->w;
      SDL_FreeSurface(piece);
    }
  }
  return out;
}

}  // namespace hokm::ui
