#include "platform/ui/label.h"

#include <cmath>

#include "platform/ui/render_context.h"

namespace hokm::ui {

void Label::Draw(RenderContext& context, const Affine& world, float alpha) {
  if (text.empty() || fontSize <= 0) return;
  // Render at the size the text has on screen, in steps of about 9 %, so the text stays sharp
  // under any scale while a scale tween does not render a new texture every frame.
  const float scale = RenderContext::PixelScale(world);
  if (scale <= 0) return;
  const float stepped = std::exp2(std::round(std::log2(scale) * 8) / 8);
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
