/*
 * Turns a string into a texture at the pixel size it covers on screen and places it in the label's
 * rectangle. Draw picks the pixel size, Fitted applies the overflow rule to it, and the render
 * context supplies the texture for the result. The fitted text and the reading direction are kept
 * between frames, so unchanged text is not measured again. A label with a key also listens for
 * language changes and rewrites its text when one comes.
 */
#include "platform/ui/label.h"

#include <cmath>

#include "platform/ui/event.h"
#include "platform/ui/language.h"
#include "platform/ui/render_context.h"
#include "platform/ui/strings.h"
#include "platform/ui/utf8.h"

namespace hokm::ui {

Label::~Label() {
  // The listener captures this, so it must be gone before the label is.
  Unsubscribe();
}

void Label::Unsubscribe() {
  if (listener_) langEv.Remove(listener_);
  listener_ = 0;
}

void Label::SetKey(const std::string& key) {
  key_ = key;
  direction = TextDirection::kLanguage;
  text = Strings::Instance().Get(key_);
  // The listener reads key_ when it runs, so one registration serves later keys as well.
  if (!listener_) listener_ = langEv.Add([this] { text = Strings::Instance().Get(key_); });
}

void Label::SetText(std::string utf8) {
  Unsubscribe();
  key_.clear();
  text = std::move(utf8);
}

TextDirection Label::ResolvedDirection() const {
  if (direction != TextDirection::kLanguage) return direction;
  return LanguageIsRtl() ? TextDirection::kRightToLeft : TextDirection::kLeftToRight;
}

TextStyle Label::StyleAt(int pixelSize, float pixelsPerUnit) const {
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(size.x * pixelsPerUnit)) : 0;
  return {pixelSize, wrapWidth, align, ResolvedDirection()};
}

std::pair<std::string, int> Label::Fitted(int pixelSize) {
  TextRenderer* renderer = TextRenderer::Instance();
  if (!renderer || overflow == Overflow::kOverflow || overflow == Overflow::kClip ||
      overflow == Overflow::kGrow)
    return {text, pixelSize};
  const float ppu = pixelSize / fontSize;  // pixels per local unit at this size
  const int boxW = static_cast<int>(size.x * ppu + 0.5f);
  const int boxH = static_cast<int>(size.y * ppu + 0.5f);
  std::string key = text;
  key += '\0' + std::to_string(pixelSize) + ',' + std::to_string(boxW) + ',' +
         std::to_string(boxH) + ',' + std::to_string(wrap) + ',' +
         std::to_string(static_cast<int>(overflow)) + ',' +
         std::to_string(static_cast<int>(ResolvedDirection()));
  if (key == fitKey_) return {fitText_, fitPixels_};
  const TextStyle style = StyleAt(pixelSize, ppu);
  auto fits = [&](const std::string& t, int px) {
    TextStyle s = style;
    s.pixelSize = px;
    auto [w, h] = renderer->Measure(t, s);
    // An unwrapped line at full size is judged by width alone; a box a little too low neither cuts
    // nor shrinks it.
    return w <= boxW && (h <= boxH || (!wrap && px == pixelSize));
  };
  fitText_ = text;
  fitPixels_ = pixelSize;
  if (!fits(text, pixelSize)) {
    if (overflow == Overflow::kShrink) {
      // At font size 32 and 48 pixels, ppu is 1.5; with no minFontSize the floor is 16 units, so
      // the search runs from 24 to 48 pixels.
      const float floor = minFontSize > 0 ? minFontSize : fontSize / 2;
      int lo = std::max(1, static_cast<int>(floor * ppu)), hi = pixelSize;
      while (lo < hi) {  // the largest size that fits, or the floor
        // Rounding up keeps the loop moving: with 10 and 11 left, rounding down could test 10
        // forever.
        const int mid = (lo + hi + 1) / 2;
        TextStyle s = style;
        s.pixelSize = mid;
        auto [w, h] = renderer->Measure(text, s);
        (w <= boxW && h <= boxH) ? lo = mid : hi = mid - 1;
      }
      fitPixels_ = lo;
    } else {
      // The longest start of the text that fits with the ellipsis after it.
      const std::u32string all = Utf8ToUtf32(text);
      // Counts code points, not bytes, so a cut never splits a UTF-8 sequence; 0 leaves the
      // ellipsis alone.
      size_t lo = 0, hi = all.size();
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        fits(Utf32ToUtf8(all.substr(0, mid)) + "…", pixelSize) ? lo = mid : hi = mid - 1;
      }
      // Spaces before the cut go too, so "a b" cut after its space shows "a…" and not "a …".
      std::u32string kept = all.substr(0, lo);
      while (!kept.empty() && kept.back() == U' ') kept.pop_back();
      fitText_ = Utf32ToUtf8(kept) + "…";
    }
  }
  fitKey_ = std::move(key);
  return {fitText_, fitPixels_};
}

void Label::Measure() {
  if (overflow != Overflow::kGrow || text.empty() || fontSize <= 0) return;
  TextRenderer* renderer = TextRenderer::Instance();
  if (!renderer) return;
  // Measured at the canvas's pixel scale, where the label is drawn when it is not scaled.
  const float ppu = Viewport::Instance().pixelsPerUnit();
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
  const float toLocal = fontSize / pixelSize;
  auto [w, h] = renderer->Measure(text, StyleAt(pixelSize, 1 / toLocal));
  size.y = h * toLocal;
}

void Label::Draw(RenderContext& context, const Affine& world, float alpha) {
  if (text.empty() || fontSize <= 0) return;
  // Render at the size the text has on screen. A scale of its own (a tween, a pressed button)
  // goes in steps of about 9 %, so such a tween does not render a new texture every frame;
  // the canvas's own scale to the window's pixels is taken exactly, so text at rest is sharp.
  const float scale = RenderContext::PixelScale(world);
  if (scale <= 0) return;
  const float ppu = Viewport::Instance().pixelsPerUnit();
  const float own = scale / ppu;
  // An own scale of 1.05 gives a log2 times 8 of 0.56, which rounds to 1, so the text is rendered
  // at 2^(1/8), about 1.09; 1.04 gives 0.45, rounds to 0 and stays at 1.
  const float stepped =
      std::fabs(own - 1) < 1e-3f ? scale : ppu * std::exp2(std::round(std::log2(own) * 8) / 8);
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * stepped)));
  const float toLocal = fontSize / pixelSize;
  auto [shown, drawnPixels] = Fitted(pixelSize);
  // toLocal still belongs to the unshrunk size, so text shrunk from 48 to 36 pixels at font size
  // 32 comes out 24 units large, and wrapping keeps to the box's width.
  auto made = context.Text(shown, StyleAt(drawnPixels, 1 / toLocal));
  if (!made.texture) return;
  const float w = made.width * toLocal, h = made.height * toLocal;
  const float left = -pivot.x * size.x, top = -pivot.y * size.y;
  TextAlign edge = align;
  if (edge == TextAlign::kStart || edge == TextAlign::kEnd) {
    const TextDirection resolved = ResolvedDirection();
    if (shown != rtlFor_ || resolved != rtlDirection_) {
      rtlFor_ = shown;
      rtlDirection_ = resolved;
      rtl_ = TextRenderer::IsRtl(shown, resolved);
    }
  }
  // May be stale for the other alignments, which do not use it.
  const bool rtl = rtl_;
  if (edge == TextAlign::kStart) edge = rtl ? TextAlign::kRight : TextAlign::kLeft;
  if (edge == TextAlign::kEnd) edge = rtl ? TextAlign::kLeft : TextAlign::kRight;
  const float x = edge == TextAlign::kLeft     ? left
                  : edge == TextAlign::kCenter ? left + (size.x - w) / 2
                                               : left + size.x - w;
  const bool clip = overflow == Overflow::kClip && context.PushClip(world, *this);
  context.DrawTexture(made.texture, world, {x, top + (size.y - h) / 2, w, h}, color, alpha);
  if (clip) context.PopClip();
}

}  // namespace hokm::ui
