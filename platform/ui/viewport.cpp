/*
 * Scales a canvas of fixed width to the window's pixels, keeps the result for the whole process
 * and tells listeners when it changes.
 */
#include "platform/ui/viewport.h"

#include <algorithm>

namespace hokm::ui {

Viewport& Viewport::Instance() {
  static Viewport instance;
  return instance;
}

void Viewport::Fit(Vec2 pixels, Insets safePixels) {
  // Keeps ppu above 0, as the lines below divide by it.
  pixels.x = std::max(pixels.x, 1.0f);
  pixels.y = std::max(pixels.y, 1.0f);
  const float ppu = pixels.x / kDesignWidth;
  const Vec2 canvas{kDesignWidth, pixels.y / ppu};
  const Insets safe{safePixels.top / ppu, safePixels.bottom / ppu, safePixels.left / ppu,
                    safePixels.right / ppu};
  // The window refits every frame, so an unchanged size must not wake the listeners.
  if (canvas == canvas_ && safe == safe_ && ppu == ppu_ && pixels == pixels_) return;
  canvas_ = canvas;
  pixels_ = pixels;
  ppu_ = ppu;
  safe_ = safe;
  changed.Invoke();
}

LocalRect Viewport::SafeRect() const {
  return {safe_.left, safe_.top, std::max(0.0f, canvas_.x - safe_.left - safe_.right),
          std::max(0.0f, canvas_.y - safe_.top - safe_.bottom)};
}

}  // namespace hokm::ui
