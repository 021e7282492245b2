#include "platform/ui/text_renderer.h"

#include <algorithm>
#include <memory>

#include "platform/runtime/log.h"
#include "platform/ui/resources.h"

namespace hokm::ui {
namespace {
std::string& ErrorText() {
  static std::string error;
  return error;
}

std::unique_ptr<TextRenderer> StartRenderer() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    ErrorText() = std::string("Text unavailable: ") + TTF_GetError();
    return nullptr;
  }
  auto persian = Resources::Instance().FindFirstFont(kPersianFontFamilies);
  auto latin = Resources::Instance().FindFirstFont(kLatinFontFamilies);
  if (!persian || !latin) {
    ErrorText() = std::string("Font not found: ") +
                  (persian ? "DejaVu Sans (install fonts-dejavu-core)"
                           : "no Persian font such as Noto Sans Arabic (install fonts-noto-core "
                             "or fonts-farsiweb)");
    return nullptr;
  }
  return std::make_unique<TextRenderer>(persian->second, latin->second);
}
}  // namespace

TextRenderer* TextRenderer::Instance() {
  static std::unique_ptr<TextRenderer> instance = StartRenderer();
  static bool reported = false;
  if (!instance && !reported) {
    Log(ErrorText());
    reported = true;
  }
  return instance.get();
}

const std::string& TextRenderer::StartError() {
  Instance();
  return ErrorText();
}

TextRenderer::TextRenderer(std::filesystem::path persianFont, std::filesystem::path latinFont)
    : persianFont_(std::move(persianFont)), latinFont_(std::move(latinFont)) {}

TextRenderer::~TextRenderer() {
  if (!TTF_WasInit()) return;
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* TextRenderer::Font(FontKind kind, int pixelSize) {
  auto key = std::make_pair(kind, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const auto& file = kind == FontKind::kPersian ? persianFont_ : latinFont_;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) Log("Font could not be opened: " + file.string());
  fonts_[key] = font;
  return font;
}

void TextRenderer::Prepare(TTF_Font* font, const TextRun& run) {
  TTF_SetFontDirection(font, run.rtl() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, run.font == FontKind::kPersian ? "Arab" : "Latn");
}

int TextRenderer::RunWidth(const TextRun& run, int pixelSize) {
  TTF_Font* font = Font(run.font, pixelSize);
  if (!font) return 0;
  Prepare(font, run);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, Utf32ToUtf8(run.text).c_str(), &w, &h);
  return w;
}

int TextRenderer::LineHeight(int pixelSize, int* ascent) {
  int up = 0, down = 0;
  for (FontKind kind : {FontKind::kPersian, FontKind::kLatin}) {
    if (TTF_Font* font = Font(kind, pixelSize)) {
      up = std::max(up, TTF_FontAscent(font));
      down = std::max(down, -TTF_FontDescent(font));
    }
  }
  if (ascent) *ascent = up;
  return up + down;
}

std::vector<TextRenderer::Line> TextRenderer::BreakLines(const std::string& utf8, int pixelSize,
                                                         int wrapWidth) {
  auto measure = [&](std::u32string_view text) {
    Line line{LayoutLine(text)};
    for (const auto& run : line.runs) line.width += RunWidth(run, pixelSize);
    return line;
  };
  std::vector<Line> lines;
  std::u32string all = Utf8ToUtf32(utf8);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string_view paragraph(all.data() + start, end - start);
    // Greedy breaking at spaces, in logical order; each piece is laid out as its own line.
    while (true) {
      Line whole = measure(paragraph);
      if (wrapWidth <= 0 || whole.width <= wrapWidth) {
        lines.push_back(std::move(whole));
        break;
      }
      size_t cut = std::u32string_view::npos;
      for (size_t sp = paragraph.find(U' '); sp != std::u32string_view::npos;
           sp = paragraph.find(U' ', sp + 1)) {
        if (sp == 0) continue;
        if (measure(paragraph.substr(0, sp)).width > wrapWidth && cut != std::u32string_view::npos)
          break;
        cut = sp;
      }
      if (cut == std::u32string_view::npos) {
        lines.push_back(std::move(whole));
        break;
      }
      lines.push_back(measure(paragraph.substr(0, cut)));
      paragraph = paragraph.substr(cut + 1);
    }
    start = end + 1;
  }
  return lines;
}

std::pair<int, int> TextRenderer::Measure(const std::string& utf8, int pixelSize, int wrapWidth) {
  if (utf8.empty()) return {0, 0};
  auto lines = BreakLines(utf8, pixelSize, wrapWidth);
  int width = 0;
  for (const auto& line : lines) width = std::max(width, line.width);
  return {width, LineHeight(pixelSize, nullptr) * static_cast<int>(lines.size())};
}

SDL_Surface* TextRenderer::Render(const std::string& utf8, int pixelSize, int wrapWidth,
                                  TextAlign align) {
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  auto lines = BreakLines(utf8, pixelSize, wrapWidth);
  int ascent = 0;
  const int lineHeight = LineHeight(pixelSize, &ascent);
  int width = 1;
  for (const auto& line : lines) width = std::max(width, line.width);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
      0, width, lineHeight * static_cast<int>(lines.size()), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < lines.size(); ++i) {
    int x = align == TextAlign::kLeft     ? 0
            : align == TextAlign::kCenter ? (width - lines[i].width) / 2
                                          : width - lines[i].width;
    for (const auto& run : lines[i].runs) {
      TTF_Font* font = Font(run.font, pixelSize);
      if (!font) continue;
      Prepare(font, run);
      SDL_Surface* piece = TTF_RenderUTF8_Blended(font, Utf32ToUtf8(run.text).c_str(), white);
      if (!piece) continue;
      // Runs do not overlap, so copying (not blending) keeps the glyph edges' alpha intact.
      SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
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
