/*
 * Records a frame's drawing calls as data, compares them with another frame's, and replays them
 * through SDL within one rectangle. Add and AddTriangles store each call with the pixel bounds it
 * may touch, already cut to the output and its clip; Same and Replay both rely on those bounds.
 * Replay goes through the calls twice, first from the top down to find which pieces of each stay
 * visible, then from the bottom up to issue them. Texture identities come from a process-wide
 * counter and are kept in the texture's SDL user data.
 */
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/ui/occlusion.h"

namespace hokm::ui {
namespace {
// Incremented before use, so the first identity is 1 and 0 stays free to mean none.
std::atomic<uint64_t> lastTextureId{0};

// Pixels a shape spanning x0..x1, y0..y1 may touch, with a pixel to spare for filtering and
// for rounding in the rasteriser.
SDL_Rect Cover(float x0, float y0, float x1, float y1) {
  // For example, x from 10.2 to 20.5 gives left 9 and right 22, a width of 13.
  const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
  const int right = static_cast<int>(std::ceil(x1)) + 1,
            bottom = static_cast<int>(std::ceil(y1)) + 1;
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

SDL_Rect Meet(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  // Without an overlap the result is an all-zero rectangle, which Replay skips because it meets no
  // area.
  if (!SDL_IntersectRect(&a, &b, &r)) return {};
  return r;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

void TurnFactors(double degrees, float* cosine, float* sine) {
  const double rad = degrees * 3.14159265358979 / 180;
  *cosine = static_cast<float>(std::fabs(std::cos(rad)));
  *sine = static_cast<float>(std::fabs(std::sin(rad)));
}

uint64_t TextureId(SDL_Texture* texture) {
  if (!texture) return 0;
  return reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture));
}

void AssignTextureId(SDL_Texture* texture) {
  if (texture) SDL_SetTextureUserData(texture, reinterpret_cast<void*>(++lastTextureId));
}

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
}

void DrawList::Add(DrawCommand c, const SDL_Rect& output) {
  // Read now rather than in Same, which then compares stored numbers and need not query a texture
  // that may have been destroyed since.
  if (c.texture) c.textureId = TextureId(c.texture);
  const SDL_FRect& d = c.dst;
  if (c.kind == DrawCommand::Kind::kCopyRotated) {
    float cs, sn;
    TurnFactors(c.angle, &cs, &sn);
    // Half extents of the upright box around the turned one: 100 by 40 turned by 90 degrees gives
    // hw 20 and hh 50.
    const float hw = (d.w * cs + d.h * sn) / 2, hh = (d.w * sn + d.h * cs) / 2;
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    c.bounds = Cover(cx - hw, cy - hh, cx + hw, cy + hh);
  } else if (c.kind != DrawCommand::Kind::kTriangles) {
    c.bounds = Cover(d.x, d.y, d.x + d.w, d.y + d.h);
  }
  c.bounds = Meet(c.bounds, output);
  if (c.hasClip) c.bounds = Meet(c.bounds, c.clip);
  commands_.push_back(c);
}

void DrawList::AddTriangles(const std::vector<SDL_Vertex>& vertices, DrawCommand c,
                            const SDL_Rect& output) {
  if (vertices.empty()) return;
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  c.kind = DrawCommand::Kind::kTriangles;
  // An index rather than a pointer, since vertices_ may reallocate as later triangles are added.
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.vertexCount = static_cast<uint32_t>(vertices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  c.bounds = Meet(Cover(x0, y0, x1, y1), output);
  if (c.hasClip) c.bounds = Meet(c.bounds, c.clip);
  commands_.push_back(c);
}

bool DrawList::Same(const DrawCommand& a, const DrawList& other, const DrawCommand& b) const {
  // A texture without an identity makes the calls differ even when a call is compared with itself,
  // so such a call counts as changed.
  if (a.kind != b.kind || a.blend != b.blend || a.hasClip != b.hasClip ||
      a.textureId != b.textureId || (a.texture && !a.textureId) || !SameColor(a.color, b.color) ||
      !SameRect(a.bounds, b.bounds) || (a.hasClip && !SameRect(a.clip, b.clip)))
    return false;
  switch (a.kind) {
    case DrawCommand::Kind::kTriangles:
      // firstVertex is left out because equal triangles may sit at different offsets in the two
      // lists. Vertices are compared byte by byte, so 0.0 and -0.0 count as different, which at
      // worst costs a redraw.
      return a.vertexCount == b.vertexCount &&
             std::memcmp(&vertices_[a.firstVertex], &other.vertices_[b.firstVertex],
                         a.vertexCount * sizeof(SDL_Vertex)) == 0;
    case DrawCommand::Kind::kFill:
      return SameRect(a.dst, b.dst);
    case DrawCommand::Kind::kCopyRotated:
      if (a.angle != b.angle) return false;
      [[fallthrough]];
    case DrawCommand::Kind::kCopy:
      return a.scale == b.scale && a.hasSource == b.hasSource && SameRect(a.dst, b.dst) &&
             (!a.hasSource || SameRect(a.source, b.source));
  }
  return false;
}

void DrawList::Issue(SDL_Renderer* renderer, const DrawCommand& c) const {
  switch (c.kind) {
    case DrawCommand::Kind::kFill:
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer, &c.dst);
      return;
    case DrawCommand::Kind::kTriangles:
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      // No texture is passed, so the colours come from the vertices and c.color has no effect
      // here.
      SDL_RenderGeometry(renderer, nullptr, &vertices_[c.firstVertex],
                         static_cast<int>(c.vertexCount), nullptr, 0);
      return;
    case DrawCommand::Kind::kCopy:
    case DrawCommand::Kind::kCopyRotated:
      break;
  }
  // These settings belong to the texture and persist from its last use, so each copy sets all
  // four.
  SDL_SetTextureBlendMode(c.texture, c.blend);
  SDL_SetTextureScaleMode(c.texture, c.scale);
  SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(c.texture, c.color.a);
  const SDL_Rect* source = c.hasSource ? &c.source : nullptr;
  if (c.kind == DrawCommand::Kind::kCopyRotated) {
    SDL_RenderCopyExF(renderer, c.texture, source, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
  } else if (c.scale == SDL_ScaleModeNearest) {
    // Pixel for pixel copies are placed on whole pixels.
    const SDL_Rect exact{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
                         static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
    SDL_RenderCopy(renderer, c.texture, source, &exact);
  } else {
    SDL_RenderCopyF(renderer, c.texture, source, &c.dst);
  }
}

void DrawList::Replay(SDL_Renderer* renderer, const SDL_Rect& area, SDL_Color clear,
                      bool cull) const {
  // Too small to be worth cutting the calls under it into pieces.
  constexpr long kLeastCover = 24 * 24;
  // From the top down: the pieces of each call that no opaque call above it hides.
  struct Shown {
    size_t command, first, count;
  };
  std::vector<Shown> shown;
  std::vector<SDL_Rect> pieces, all, covers;
  for (size_t i = commands_.size(); i-- > 0;) {
    const DrawCommand& c = commands_[i];
    SDL_Rect part;
    if (!SDL_IntersectRect(&c.bounds, &area, &part)) continue;
    // At this point covers holds cores of calls above this one only; adding this call's own core
    // before the test would make it hide itself.
    if (cull)
      VisiblePieces(part, covers, pieces);
    else
      pieces.assign(1, part);
    if (pieces.empty()) continue;
    shown.push_back({i, all.size(), pieces.size()});
    all.insert(all.end(), pieces.begin(), pieces.end());
    SDL_Rect core;
    if (cull && OpaqueCore(c, &core) && SDL_IntersectRect(&core, &area, &core) &&
        static_cast<long>(core.w) * core.h >= kLeastCover)
      covers.push_back(core);
  }
  // The clear acts as the bottom layer: with `cull` it fills only what the collected covers leave
  // open.
  if (cull)
    VisiblePieces(area, covers, pieces);
  else
    pieces.assign(1, area);
  SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  if (pieces.size() == 1 && SameRect(pieces[0], SDL_Rect{0, 0, ow, oh})) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
  } else {
    // A clear ignores the clip; a fill that replaces the pixels does the same inside it.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& piece : pieces) {
      SDL_RenderSetClipRect(renderer, &piece);
      SDL_RenderFillRect(renderer, &piece);
    }
  }
  // A negative size matches no piece, so the first one sets its clip in place of what the clear
  // left behind.
  SDL_Rect current{-1, -1, -1, -1};
  // shown was filled from the top down, so it is read backwards to draw lower calls first. A call
  // cut into several pieces is issued once per piece with its full geometry, and the clip limits
  // what lands.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    for (size_t p = it->first; p < it->first + it->count; ++p) {
      // Pieces lie inside the call's bounds, which lie inside its own clip.
      if (!SameRect(all[p], current)) {
        SDL_RenderSetClipRect(renderer, &all[p]);
        current = all[p];
      }
      Issue(renderer, commands_[it->command]);
    }
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace hokm::ui
