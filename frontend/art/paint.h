#pragma once
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace hokm::art {

// A picture being painted in memory: an ARGB surface with a software renderer over it, so the
// shapes of SDL2_gfx and our own text can be drawn into it. Take() hands the surface over.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* Take();

  void RoundedBox(float x, float y, float w, float h, float radius, ui::Color c);
  void Box(float x, float y, float w, float h, ui::Color c);
  // A filled polygon with an antialiased edge.
  void Polygon(const std::vector<ui::Vec2>& points, ui::Color c);
  void Disc(float cx, float cy, float r, ui::Color c);
  void Ring(float cx, float cy, float r, float thickness, ui::Color c);
  void Line(float x0, float y0, float x1, float y1, float width, ui::Color c);
  // Text in the font chain, centred on (cx, cy), `pixels` high.
  void Text(const std::string& utf8, float cx, float cy, int pixels, ui::Color c,
            float rotationDegrees = 0);

 private:
  int width_, height_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// Suits in card order (hearts, spades, diamonds, clubs: the CardType order).
enum class Suit { kHeart = 0, kSpade = 1, kDiamond = 2, kClub = 3 };

// Paints a suit sign centred on (cx, cy), `size` pixels high, turned upside down on request.
void PaintSuit(Canvas& canvas, Suit suit, float cx, float cy, float size, ui::Color c,
               bool upsideDown = false);

}  // namespace hokm::art
