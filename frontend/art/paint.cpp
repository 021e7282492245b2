/*
 * Paints shapes, text and suit signs into an ARGB surface in memory. Most shapes go through
 * SDL2_gfx and a software renderer in whole pixels, while RoundedBox blends into the surface's
 * pixels itself. PaintSuit builds its signs from the canvas's polygons and discs. Take gives the
 * surface away and ends the drawing, so it has to be the last call on a canvas.
 */
#include "frontend/art/paint.h"

#include <SDL2/SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/text_renderer.h"

namespace hokm::art {
namespace {
constexpr float kPi = 3.14159265358979f;

// SDL2_gfx wants x and y in separate 16-bit arrays, so points are rounded to whole pixels and must
// stay within 32767.
std::vector<Sint16> Xs(const std::vector<ui::Vec2>& p) {
  std::vector<Sint16> out;
  for (const auto& v : p) out.push_back(static_cast<Sint16>(std::lround(v.x)));
  return out;
}
std::vector<Sint16> Ys(const std::vector<ui::Vec2>& p) {
  std::vector<Sint16> out;
  for (const auto& v : p) out.push_back(static_cast<Sint16>(std::lround(v.y)));
  return out;
}
}  // namespace

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // Zero is fully transparent in ARGB, so whatever is not painted stays see-through.
  SDL_FillRect(surface_, nullptr, 0);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Canvas::~Canvas() {
  // The renderer goes first because it draws into the surface. After Take both pointers are null
  // and nothing is freed here.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* Canvas::Take() {
  // Presenting carries out drawing that is still queued, so the surface is complete before its
  // renderer goes. The caller then owns the surface and must free it.
  SDL_RenderPresent(renderer_);
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  SDL_Surface* out = surface_;
  surface_ = nullptr;
  return out;
}

void Canvas::RoundedBox(float x, float y, float w, float h, float radius, ui::Color c) {
  // Antialiased corners: coverage per pixel of the rounded outline, blended over what is there.
  const int x0 = std::max(0, static_cast<int>(std::floor(x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(x + w)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(y + h)));
  // The pixels are read and written directly below, so queued drawing has to land first; otherwise
  // it would be missing from the blend and appear on top later.
  SDL_RenderFlush(renderer_);
  auto* px = static_cast<uint32_t*>(surface_->pixels);
  const int pitch = surface_->pitch / 4;
  const uint32_t solid = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  for (int py = y0; py < y1; ++py) {
    const float fy = py + 0.5f;
    // Clamping finds the nearest point of the box shrunk by the radius. With y = 0, h = 100 and
    // radius 8, row 2 has fy = 2.5 and cy = 8, so dy is -5.5. The radius may not exceed half the
    // width or height, or the clamp limits would cross.
    const float cy = std::clamp(fy, y + radius, y + h - radius);
    for (int qx = x0; qx < x1; ++qx) {
      const float fx = qx + 0.5f;
      const float cx = std::clamp(fx, x + radius, x + w - radius);
      // Off the corners one offset is zero, where hypot is the other's size: same value.
      const float dx = fx - cx, dy = fy - cy;
      const float dist = dy == 0 ? std::fabs(dx) : dx == 0 ? std::fabs(dy) : std::hypot(dx, dy);
      // Coverage falls from 1 to 0 across one pixel around the outline: with radius 8, a distance
      // of 7.5 gives 1, 8 gives 0.5 and 8.5 gives 0.
      float cover = std::clamp(radius - dist + 0.5f, 0.0f, 1.0f);
      // The distance to the nearest straight side limits it too, so sides at fractional positions
      // fade: a pixel centre right on a side gets half.
      cover *= std::clamp(std::min({fx - x, x + w - fx, fy - y, y + h - fy}) + 0.5f, 0.0f, 1.0f);
      if (cover <= 0) continue;
      uint32_t& d = px[py * pitch + qx];
      // Whole coverage of an opaque colour replaces the pixel: most of a card, and cheap.
      if (cover == 1.0f && c.a == 255) {
        d = solid;
        continue;
      }
      // Colours are stored without alpha multiplied in, so the mix is divided by the resulting
      // alpha. White at a = 0.5 over an empty pixel gives oa = 0.5 and 0.5 / 0.5 = 1: still white,
      // only half transparent.
      const float a = cover * c.a / 255.0f;
      const float da = (d >> 24) / 255.0f;
      const float oa = a + da * (1 - a);
      auto mix = [&](int shift, uint8_t s) {
        const float dc = ((d >> shift) & 255) / 255.0f;
        const float v = oa > 0 ? (s / 255.0f * a + dc * da * (1 - a)) / oa : 0;
        return static_cast<uint32_t>(std::lround(v * 255)) << shift;
      };
      d = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | mix(16, c.r) | mix(8, c.g) |
          mix(0, c.b);
    }
  }
}

void Canvas::Box(float x, float y, float w, float h, ui::Color c) {
  // Both corners belong to the box in boxRGBA, hence the minus 1: x = 10 with w = 5 fills columns
  // 10 to 14.
  boxRGBA(renderer_, static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Sint16>(x + w - 1),
          static_cast<Sint16>(y + h - 1), c.r, c.g, c.b, c.a);
}

void Canvas::Polygon(const std::vector<ui::Vec2>& points, ui::Color c) {
  const auto xs = Xs(points), ys = Ys(points);
  const int n = static_cast<int>(points.size());
  filledPolygonRGBA(renderer_, xs.data(), ys.data(), n, c.r, c.g, c.b, c.a);
  aapolygonRGBA(renderer_, xs.data(), ys.data(), n, c.r, c.g, c.b, c.a);
}

void Canvas::Disc(float cx, float cy, float r, ui::Color c) {
  const auto x = static_cast<Sint16>(std::lround(cx)), y = static_cast<Sint16>(std::lround(cy));
  const auto rr = static_cast<Sint16>(std::lround(r));
  filledCircleRGBA(renderer_, x, y, rr, c.r, c.g, c.b, c.a);
  aacircleRGBA(renderer_, x, y, rr, c.r, c.g, c.b, c.a);
}

void Canvas::Ring(float cx, float cy, float r, float thickness, ui::Color c) {
  std::vector<ui::Vec2> outer;
  // The steps grow with the radius, which keeps each side about 6 pixels long; small rings still
  // get 24.
  const int steps = std::max(24, static_cast<int>(r));
  for (int i = 0; i <= steps; ++i) {
    const float t = 2 * kPi * i / steps;
    outer.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  // The inner circle is walked backwards, so both circles form one closed outline and the fill
  // leaves the hole open.
  for (int i = steps; i >= 0; --i) {
    const float t = 2 * kPi * i / steps;
    outer.push_back({cx + (r - thickness) * std::cos(t), cy + (r - thickness) * std::sin(t)});
  }
  const auto xs = Xs(outer), ys = Ys(outer);
  filledPolygonRGBA(renderer_, xs.data(), ys.data(), static_cast<int>(outer.size()), c.r, c.g, c.b,
                    c.a);
  aacircleRGBA(renderer_, static_cast<Sint16>(cx), static_cast<Sint16>(cy), static_cast<Sint16>(r),
               c.r, c.g, c.b, c.a);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, ui::Color c) {
  // The width is cut to whole pixels, so 1.5 draws as 1, and it never falls below 1.
  thickLineRGBA(renderer_, static_cast<Sint16>(x0), static_cast<Sint16>(y0),
                static_cast<Sint16>(x1), static_cast<Sint16>(y1),
                static_cast<Uint8>(std::max(1.0f, width)), c.r, c.g, c.b, c.a);
}

void Canvas::Text(const std::string& utf8, float cx, float cy, int pixels, ui::Color c,
                  float rotationDegrees) {
  ui::TextRenderer* text = ui::TextRenderer::Instance();
  // Without a text renderer, or without glyphs from it, the picture is simply painted without this
  // text.
  if (!text) return;
  ui::TextStyle style;
  style.pixelSize = pixels;
  SDL_Surface* glyphs = text->Render(utf8, style);
  if (!glyphs) return;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, glyphs);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  // The null centre passed below turns the text about the middle of this rectangle, so (cx, cy)
  // remains its centre at 180 degrees as well.
  const SDL_FRect dst{cx - glyphs->w / 2.0f, cy - glyphs->h / 2.0f, float(glyphs->w),
                      float(glyphs->h)};
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, rotationDegrees, nullptr, SDL_FLIP_NONE);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(glyphs);
}

void PaintSuit(Canvas& canvas, Suit suit, float cx, float cy, float size, ui::Color c,
               bool upsideDown) {
  const float flip = upsideDown ? -1.0f : 1.0f;
  // Maps a unit frame, with y down and the sign's centre at 0, to the canvas. Mirroring y alone is
  // enough to turn a sign over, because each is symmetric from left to right.
  auto at = [&](float x, float y) { return ui::Vec2{cx + x * size, cy + flip * y * size}; };
  // A heart of unit height, point down, centred (y down); the spade is the same turned over.
  auto heart = [&](float sign, float dy, float scale) {
    std::vector<ui::Vec2> p;
    for (int i = 0; i < 96; ++i) {
      const float t = 2 * kPi * i / 96;
      const float x = 16 * std::pow(std::sin(t), 3.0f);
      const float y =
          13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      // The curve has y pointing up, so it is negated. Its tip at t = pi has y = -17, and 17 / 31
      // - 0.08 puts it at about 0.47, near the lower end of the unit frame.
      p.push_back(at(x / 34.0f * scale, sign * (-y / 31.0f * scale - 0.08f) + dy));
    }
    return p;
  };
  switch (suit) {
    case Suit::kHeart:
      canvas.Polygon(heart(1, 0.02f, 1.0f), c);
      break;
    case Suit::kSpade: {
      canvas.Polygon(heart(-1, -0.1f, 0.88f), c);
      canvas.Polygon({at(0, 0.05f), at(0.2f, 0.5f), at(-0.2f, 0.5f)}, c);
      break;
    }
    case Suit::kDiamond: {
      std::vector<ui::Vec2> p;
      // Sides bowed slightly inwards.
      const ui::Vec2 corners[4] = {{0, -0.5f}, {0.38f, 0}, {0, 0.5f}, {-0.38f, 0}};
      for (int k = 0; k < 4; ++k) {
        const ui::Vec2 a = corners[k], b = corners[(k + 1) % 4];
        for (int i = 0; i < 12; ++i) {
          const float t = i / 12.0f;
          // The sine is 0 at the corners and 1 halfway, so corners stay put and the middle of each
          // side moves 5 percent towards the centre.
          const float bow = 0.05f * std::sin(t * kPi);
          ui::Vec2 m = a + (b - a) * t;
          m = m * (1 - bow);
          p.push_back(at(m.x, m.y));
        }
      }
      canvas.Polygon(p, c);
      break;
    }
    case Suit::kClub: {
      const float r = 0.21f * size;
      const ui::Vec2 top = at(0, -0.24f), left = at(-0.24f, 0.08f), right = at(0.24f, 0.08f);
      canvas.Disc(top.x, top.y, r, c);
      canvas.Disc(left.x, left.y, r, c);
      canvas.Disc(right.x, right.y, r, c);
      // The two lower discs are 0.48 apart with a radius of 0.21, which leaves a gap of 0.06
      // between them; this box closes it.
      canvas.Polygon({at(-0.1f, -0.05f), at(0.1f, -0.05f), at(0.1f, 0.1f), at(-0.1f, 0.1f)}, c);
      canvas.Polygon({at(0, 0.0f), at(0.2f, 0.5f), at(-0.2f, 0.5f)}, c);
      break;
    }
  }
}

}  // namespace hokm::art
