#include "platform/ui/occlusion.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/damage.h"

namespace hokm::ui {
namespace {
constexpr size_t kMostPieces = 16;
// Pixels whose centres lie inside x0..x1 by a whole pixel.
bool Inner(float x0, float y0, float x1, float y1, SDL_Rect* out) {
  const int left = static_cast<int>(std::ceil(x0)), top = static_cast<int>(std::ceil(y0));
  const int right = static_cast<int>(std::floor(x1)), bottom = static_cast<int>(std::floor(y1));
  if (right <= left || bottom <= top) return false;
  *out = {left, top, right - left, bottom - top};
  return true;
}

// `r` without `cut`, as up to four rectangles appended to `out`.
void Subtract(const SDL_Rect& r, const SDL_Rect& cut, std::vector<SDL_Rect>& out) {
  SDL_Rect c;
  if (!SDL_IntersectRect(&r, &cut, &c)) {
    out.push_back(r);
    return;
  }
  if (c.y > r.y) out.push_back({r.x, r.y, r.w, c.y - r.y});
  if (c.y + c.h < r.y + r.h) out.push_back({r.x, c.y + c.h, r.w, r.y + r.h - c.y - c.h});
  if (c.x > r.x) out.push_back({r.x, c.y, c.x - r.x, c.h});
  if (c.x + c.w < r.x + r.w) out.push_back({c.x + c.w, c.y, r.x + r.w - c.x - c.w, c.h});
}
}  // namespace

int OpaqueInset(SDL_Surface* surface) {
  if (!surface || surface->w <= 0 || surface->h <= 0) return -1;
  const SDL_PixelFormat* f = surface->format;
  if (f->Amask == 0) return 0;
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return -1;
  const int w = surface->w, h = surface->h;
  const int most = (std::min(w, h) - 1) / 2;
  int inset = 0;  // one more than the deepest pixel that is not opaque
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    const int rowDepth = std::min(y, h - 1 - y);
    if (rowDepth < inset) continue;  // nothing in this row can go deeper
    for (int x = 0; x < w; ++x) {
      if ((row[x] & f->Amask) == f->Amask) continue;
      const int depth = std::min({x, w - 1 - x, rowDepth});
      if (depth >= inset) inset = depth + 1;
      if (inset > most) return -1;
    }
  }
  return inset;
}

bool OpaqueCore(const DrawCommand& c, SDL_Rect* core) {
  if (c.color.a != 255 || c.kind == DrawCommand::Kind::kTriangles) return false;
  const SDL_FRect& d = c.dst;
  bool found = false;
  if (c.kind == DrawCommand::Kind::kFill) {
    found = c.blend == SDL_BLENDMODE_NONE && Inner(d.x, d.y, d.x + d.w, d.y + d.h, core);
  } else if (c.blend == SDL_BLENDMODE_NONE) {
    found = c.kind == DrawCommand::Kind::kCopy && Inner(d.x, d.y, d.x + d.w, d.y + d.h, core);
  } else if (c.blend == SDL_BLENDMODE_BLEND && c.opaqueInset >= 0 && !c.hasSource) {
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return false;
    // A texel of margin: a filtered sample there reads only opaque texels.
    const float inset = c.opaqueInset + 1.0f;
    const float sx = d.w / tw, sy = d.h / th;
    const float a = (tw / 2.0f - inset) * sx, b = (th / 2.0f - inset) * sy;
    if (a <= 0 || b <= 0) return false;
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    float hx = a, hy = b;
    if (c.kind == DrawCommand::Kind::kCopyRotated) {
      // The largest upright rectangle of the same shape inside the turned one, a pixel in.
      float cs, sn;
      TurnFactors(c.angle, &cs, &sn);
      const float k = std::min(a / (a * cs + b * sn), b / (a * sn + b * cs));
      hx = k * a - 1, hy = k * b - 1;
    }
    found = Inner(cx - hx, cy - hy, cx + hx, cy + hy, core);
  }
  if (found && c.hasClip) found = SDL_IntersectRect(core, &c.clip, core);
  return found;
}

void VisiblePieces(const SDL_Rect& area, const std::vector<SDL_Rect>& covers,
                   std::vector<SDL_Rect>& pieces, size_t maxPieces) {
  pieces.clear();
  if (area.w <= 0 || area.h <= 0) return;
  pieces.push_back(area);
  std::vector<SDL_Rect> next;
  for (const SDL_Rect& cover : covers) {
    next.clear();
    for (const SDL_Rect& piece : pieces) Subtract(piece, cover, next);
    pieces.swap(next);
    if (pieces.empty()) return;
    if (pieces.size() > kMostPieces) {
      SDL_Rect box = pieces[0];
      for (const SDL_Rect& piece : pieces) SDL_UnionRect(&box, &piece, &box);
      pieces.assign(1, box);
    }
  }
  // Each piece is a call of its own, and a call costs as much as thousands of pixels: slivers
  // go back into their neighbours.
  DamageRegion joined(maxPieces);
  for (const SDL_Rect& piece : pieces) joined.Add(piece);
  pieces = joined.rects();
}

}  // namespace hokm::ui
