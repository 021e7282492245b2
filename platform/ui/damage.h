#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "platform/ui/draw_list.h"

namespace hokm::ui {

// The part of the output that has to be drawn again, as a few rectangles: near or
// overlapping pieces are joined while that adds little area, and past `maxRects` the two
// whose union adds least are joined.
class DamageRegion {
 public:
  explicit DamageRegion(size_t maxRects = 8) : maxRects_(maxRects) {}
  void Add(const SDL_Rect& rect);
  void Clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  // Pixels covered, counting twice what two rectangles share.
  long Area() const;

 private:
  size_t maxRects_;
  std::vector<SDL_Rect> rects_;
};

// Adds to `damage` the bounds of every call of `before` and of `after` that the other list
// lacks. Calls are matched in order (the shortest edit script between the lists), so a pixel
// outside the damage is covered by the same calls in the same order in both frames and keeps
// its colour. False when the lists differ by more than `maxEdits` calls: draw it all.
bool AddDamage(const DrawList& before, const DrawList& after, DamageRegion& damage,
               int maxEdits = 400);

}  // namespace hokm::ui
