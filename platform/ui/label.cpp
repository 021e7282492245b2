#include "platform/ui/label.h"

#include <cmath>

#include "platform/ui/event.h"
#include "platform/ui/render_context.h"
#include "platform/ui/strings.h"

namespace hokm::ui {

Label::~Label() {
  Unsubscribe();
}

void Label::Unsubscribe() {
  if (listener_) langEv.Remove(listener_);
  listener_ = 0;
}

void Label::SetKey(const std::string& key) {
  key_ = key;
  text = Strings::Instance().Get(key_);
  if (!listener_) listener_ = langEv.Add([this] { text = Strings::Instance().Get(key_); });
}

void Label::SetText(std::string utf8) {
  Unsubscribe();
  key_.clear();
  text = std::move(utf8);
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
  const float stepped =
      std::fabs(own - 1) < 1e-3f ? scale : ppu * std::exp2(std::round(std::log2(own) * 8) / 8);
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * stepped)));
  const float toLocal = fontSize / pixelSize;
  const int wrapWidth = wrap ? static_cast<int>(size.x / toLocal) : 0;
  auto made = context.Text(text, pixelSize, wrapWidth, align);
  if (!made.texture) return;
  const float w = made.width * toLocal, h = made.height * toLocal;
  const float left = -pivot.x * size.x, top = -pivot.y * size.y;
  const float x = align == TextAlign::kLeft     ? left
                  : align == TextAlign::kCenter ? left + (size.x - w) / 2
                                                : left + size.x - w;
  context.DrawTexture(made.texture, world, {x, top + (size.y - h) / 2, w, h}, color, alpha);
}

}  // namespace hokm::ui
