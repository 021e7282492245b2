#pragma once
#include "platform/ui/event.h"
#include "platform/ui/geometry.h"

namespace hokm::ui {

// Distances from the four edges, in canvas units (or pixels where a method says so).
struct Insets {
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const Insets&) const = default;
};

// The design canvas laid over the window. The canvas is always kDesignWidth units wide; its
// height follows the window's shape (a 1080x2340 phone gets 720x1560 units), so a screen never
// shows bars: it anchors its parts to the edges it needs (see Anchors in node.h). The root
// transform maps canvas units to window pixels, so everything is drawn at the pixels it covers.
class Viewport {
 public:
  static constexpr float kDesignWidth = 720;

  static Viewport& Instance();

  // Fits the canvas to a drawable of `pixels`; `safePixels` are the parts of the window
  // covered by notches, rounded corners and system bars. Raises `changed` when anything moved.
  void Fit(Vec2 pixels, Insets safePixels = {});

  Vec2 canvas() const { return canvas_; }  // units
  Vec2 pixels() const { return pixels_; }  // drawable size in pixels
  float pixelsPerUnit() const { return ppu_; }
  Insets safeArea() const { return safe_; }  // units
  // The canvas minus the safe-area insets, in canvas units from the top-left corner.
  LocalRect SafeRect() const;
  // Canvas units to window pixels.
  Affine RootTransform() const { return {ppu_, 0, 0, ppu_, 0, 0}; }
  Vec2 PixelsToCanvas(Vec2 p) const { return p * (1 / ppu_); }

  // Raised after Fit changed the canvas or the safe area (a rotation, a resized window).
  Event<> changed;

 private:
  Vec2 canvas_{kDesignWidth, 1280};
  Vec2 pixels_{kDesignWidth, 1280};
  float ppu_ = 1;
  Insets safe_;
};

}  // namespace hokm::ui
