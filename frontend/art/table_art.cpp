/*
 * Paints the table's pictures at run time, from card faces and backs to avatars, badges and small
 * signs, and keeps them by name. ArtBook::Get takes a name apart, calls the matching Paint
 * function and stores the result, so later calls with that name return the same surface. The
 * painters work on a fresh Canvas and scale their shapes with the size asked for. A surface from a
 * Paint function belongs to its caller, while one from Get stays with the ArtBook, which frees it.
 */
#include "frontend/art/table_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "frontend/art/paint.h"

namespace hokm::art {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr ui::Color kPaper{252, 250, 244, 255};
constexpr ui::Color kEdge{150, 150, 150, 255};

// Moves each channel towards white by the share k: with k = 0.5, 100 becomes 177. Alpha is left
// alone.
ui::Color Lighter(ui::Color c, float k) {
  auto up = [k](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * k); };
  return {up(c.r), up(c.g), up(c.b), c.a};
}
ui::Color WithAlpha(ui::Color c, uint8_t a) {
  return {c.r, c.g, c.b, a};
}

// Makes every pixel outside the disc of the picture transparent (antialiased edge).
void MaskToDisc(SDL_Surface* s) {
  auto* px = static_cast<uint32_t*>(s->pixels);
  // The radius comes from the width alone, so the picture has to be square.
  const float r = s->w / 2.0f;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // Coverage drops from 1 to 0 over the last pixel inside the circle. It scales the alpha
      // only; the colour bits stay as they are.
      const float cover = std::clamp(r - d, 0.0f, 1.0f);
      uint32_t& p = px[y * s->pitch / 4 + x];
      const uint32_t a = static_cast<uint32_t>((p >> 24) * cover);
      p = (p & 0x00ffffff) | (a << 24);
    }
}
}  // namespace

const char* RankText(int number) {
  static const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  // Numbers run from 0 for the two to 12 for the ace; others give a question mark instead of
  // reading outside the table.
  return number >= 0 && number < 13 ? kRanks[number] : "?";
}

ui::Color SuitColor(int suit, int style) {
  // Style 1 gives each suit its own colour; otherwise suits 0 and 2, hearts and diamonds, are red
  // and the rest dark.
  if (style == 1) {
    static const ui::Color kFour[] = {
        {204, 32, 48, 255}, {28, 28, 36, 255}, {30, 90, 200, 255}, {24, 130, 60, 255}};
    return kFour[suit & 3];
  }
  return suit == 0 || suit == 2 ? ui::Color{204, 32, 48, 255} : ui::Color{28, 28, 36, 255};
}

ui::Color FieldColor(int style) {
  static const ui::Color kFelt[] = {
      {20, 98, 64, 255}, {22, 66, 120, 255}, {120, 30, 42, 255}, {96, 64, 38, 255}};
  // The second modulo handles negative styles: with four styles, -1 % 4 is -1 in C++, and (-1 + 4)
  // % 4 gives 3.
  return kFelt[((style % kFieldStyles) + kFieldStyles) % kFieldStyles];
}

SDL_Surface* PaintCardFace(int suit, int number, int style, int width) {
  const int w = width, h = static_cast<int>(std::lround(width * kCardAspect));
  Canvas c(w, h);
  const float radius = w * 0.08f;
  c.RoundedBox(0, 0, w, h, radius, kEdge);
  // One pixel smaller on each side than the box beneath, which leaves a thin grey edge around the
  // paper.
  c.RoundedBox(1, 1, w - 2, h - 2, radius - 1, kPaper);
  const ui::Color ink = SuitColor(suit, style);
  const Suit s = static_cast<Suit>(suit);
  // The index in the corners is what a fanned hand shows: large, and on the left edge.
  const float indexX = w * 0.17f;
  const int rankPixels = static_cast<int>(w * (style == 1 ? 0.34f : 0.29f));
  const char* rank = RankText(number);
  c.Text(rank, indexX, h * 0.12f, rankPixels, ink);
  PaintSuit(c, s, indexX, h * 0.255f, w * 0.17f, ink);
  // The opposite corner repeats the index turned by half a circle, so the card reads the same
  // either way up.
  c.Text(rank, w - indexX, h - h * 0.12f, rankPixels, ink, 180);
  PaintSuit(c, s, w - indexX, h - h * 0.255f, w * 0.17f, ink, true);
  // A little right of the middle, to keep clear of the large index on the left.
  const float cx = w * 0.55f, cy = h * 0.52f;
  // Jack, queen and king; 12 is the ace, which gets a larger sign than the number cards.
  if (number >= 9 && number <= 11) {
    // Court cards: a framed panel with the letter over the suit.
    const ui::Color tint = Lighter(ink, 0.86f);
    c.RoundedBox(w * 0.3f, h * 0.2f, w * 0.52f, h * 0.62f, w * 0.05f, WithAlpha(ink, 255));
    c.RoundedBox(w * 0.3f + 3, h * 0.2f + 3, w * 0.52f - 6, h * 0.62f - 6, w * 0.04f, tint);
    c.Text(rank, cx + w * 0.01f, cy - h * 0.1f, static_cast<int>(w * 0.36f), ink);
    PaintSuit(c, s, cx + w * 0.01f, cy + h * 0.14f, w * 0.26f, ink);
  } else if (number == 12) {
    PaintSuit(c, s, cx, cy, w * 0.5f, ink);
  } else {
    PaintSuit(c, s, cx, cy, w * 0.4f, ink);
  }
  return c.Take();
}

SDL_Surface* PaintCardBack(int style, int width) {
  static const ui::Color kBacks[] = {
      {168, 30, 46, 255}, {30, 56, 124, 255}, {18, 112, 78, 255}, {96, 46, 132, 255}};
  const ui::Color base = kBacks[((style % kBackStyles) + kBackStyles) % kBackStyles];
  const int w = width, h = static_cast<int>(std::lround(width * kCardAspect));
  Canvas c(w, h);
  const float radius = w * 0.08f, border = w * 0.07f;
  c.RoundedBox(0, 0, w, h, radius, kEdge);
  c.RoundedBox(1, 1, w - 2, h - 2, radius - 1, kPaper);
  c.RoundedBox(border, border, w - 2 * border, h - 2 * border, radius * 0.6f, base);
  const SDL_Rect inner{static_cast<int>(border + 3), static_cast<int>(border + 3),
                       static_cast<int>(w - 2 * border - 6), static_cast<int>(h - 2 * border - 6)};
  // The lines below run from top to bottom of the whole card, so without the clip they would cross
  // the pale border.
  SDL_RenderSetClipRect(c.renderer(), &inner);
  const ui::Color line = WithAlpha(Lighter(base, 0.5f), 90);
  const float step = w * 0.11f;
  // Each line moves h to the right over the card's height, so the first has to start at -h for the
  // pattern to reach the left side.
  for (float k = -h; k < w + h; k += step) {
    c.Line(k, 0, k + h, h, 1.5f, line);
    c.Line(k, h, k + h, 0, 1.5f, line);
  }
  SDL_RenderSetClipRect(c.renderer(), nullptr);
  const float cx = w / 2.0f, cy = h / 2.0f, r = w * 0.24f;
  c.Disc(cx, cy, r, Lighter(base, 0.12f));
  c.Ring(cx, cy, r, std::max(2.0f, w * 0.025f), {236, 196, 96, 255});
  // The sign depends on the style: style 0 gets the spade, and style 3 wraps round to the heart.
  PaintSuit(c, static_cast<Suit>((style + 1) % 4), cx, cy, r * 1.05f, {250, 240, 220, 255});
  return c.Take();
}

SDL_Surface* PaintAvatar(int index, int size) {
  static const ui::Color kBackdrops[] = {
      {70, 130, 200, 255}, {220, 120, 60, 255}, {90, 170, 110, 255}, {170, 80, 150, 255},
      {230, 180, 60, 255}, {80, 90, 170, 255},  {200, 80, 80, 255},  {60, 160, 170, 255}};
  static const ui::Color kSkin[] = {
      {245, 210, 180, 255}, {222, 178, 140, 255}, {190, 140, 100, 255}, {140, 96, 64, 255}};
  static const ui::Color kHair[] = {{40, 30, 24, 255},   {110, 70, 40, 255}, {20, 20, 24, 255},
                                    {180, 130, 70, 255}, {60, 40, 30, 255},  {140, 140, 150, 255},
                                    {30, 24, 20, 255},   {90, 50, 30, 255}};
  const int i = ((index % kAvatarCount) + kAvatarCount) % kAvatarCount;
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  c.Box(0, 0, size, size, kBackdrops[i]);
  c.Disc(s * 0.5f, s * 0.32f, s * 0.5f, Lighter(kBackdrops[i], 0.18f));
  // Avatars i and i + 4 share a skin colour, and the hair tells them apart.
  const ui::Color skin = kSkin[i % 4], hair = kHair[i];
  // Takes the backdrop colour three places further on, so that the shirt stands out from its own
  // background.
  const ui::Color shirt = Lighter(kBackdrops[(i + 3) % kAvatarCount], 0.1f);
  // Shoulders: the lower part of a wide ellipse.
  std::vector<ui::Vec2> body;
  for (int k = 0; k <= 40; ++k) {
    // From pi to 2 pi the sine is zero or negative, which with y pointing down traces an arc from
    // the left over the top to the right. The two points after the loop close the shape along the
    // picture's lower edge.
    const float t = kPi + kPi * k / 40;
    body.push_back({s * 0.5f + s * 0.36f * std::cos(t), s * 1.02f + s * 0.3f * std::sin(t)});
  }
  body.push_back({s * 0.86f, s});
  body.push_back({s * 0.14f, s});
  c.Polygon(body, shirt);
  c.Box(s * 0.43f, s * 0.56f, s * 0.14f, s * 0.14f, skin);  // neck
  // Its radius of 0.23 against the head's 0.19 leaves a rim of hair around the face. It must be
  // drawn before the head, or it would cover it.
  if (i % 2) c.Disc(s * 0.5f, s * 0.44f, s * 0.23f, hair);  // long hair behind the head
  c.Disc(s * 0.5f, s * 0.44f, s * 0.19f, skin);
  // Hair over the forehead: the upper half of a disc.
  std::vector<ui::Vec2> top;
  for (int k = 0; k <= 40; ++k) {
    const float t = kPi + kPi * k / 40;
    top.push_back({s * 0.5f + s * 0.2f * std::cos(t), s * 0.4f + s * 0.15f * std::sin(t)});
  }
  c.Polygon(top, hair);
  c.Disc(s * 0.43f, s * 0.46f, s * 0.018f, {40, 30, 30, 255});  // eyes
  c.Disc(s * 0.57f, s * 0.46f, s * 0.018f, {40, 30, 30, 255});
  c.Line(s * 0.45f, s * 0.54f, s * 0.55f, s * 0.54f, std::max(1.0f, s * 0.015f),
         {150, 70, 60, 255});
  SDL_Surface* out = c.Take();
  // The mask works on finished pixels, so it has to wait until Take has carried out the drawing.
  MaskToDisc(out);
  return out;
}

SDL_Surface* PaintCrown(int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  const ui::Color gold{246, 196, 60, 255}, shade{200, 140, 30, 255};
  c.Polygon({{s * 0.1f, s * 0.78f},
             {s * 0.1f, s * 0.32f},
             {s * 0.32f, s * 0.55f},
             {s * 0.5f, s * 0.2f},
             {s * 0.68f, s * 0.55f},
             {s * 0.9f, s * 0.32f},
             {s * 0.9f, s * 0.78f}},
            gold);
  c.Box(s * 0.1f, s * 0.7f, s * 0.8f, s * 0.1f, shade);
  // Each ball sits 0.03 above the tip of its point: 0.17 over the middle tip at 0.2, and 0.29 over
  // the outer ones at 0.32.
  for (float x : {0.1f, 0.5f, 0.9f})
    c.Disc(s * x, x == 0.5f ? s * 0.17f : s * 0.29f, s * 0.07f, gold);
  c.Disc(s * 0.5f, s * 0.6f, s * 0.06f, {210, 40, 60, 255});
  return c.Take();
}

SDL_Surface* PaintSuitBadge(int suit, int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  // One pixel short of half the size, which leaves room for the antialiased edge inside the
  // picture.
  c.Disc(s / 2, s / 2, s / 2 - 1, {252, 250, 244, 255});
  c.Ring(s / 2, s / 2, s / 2 - 1, std::max(2.0f, s * 0.05f), {236, 196, 96, 255});
  PaintSuit(c, static_cast<Suit>(suit & 3), s / 2, s / 2, s * 0.56f, SuitColor(suit, 0));
  return c.Take();
}

SDL_Surface* PaintFieldEmblem(int style, int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  const ui::Color felt = FieldColor(style);
  // Opaque over the field's own colour: the table copies it instead of blending it.
  c.Box(0, 0, size, size, felt);
  c.Disc(s / 2, s / 2, s * 0.49f, WithAlpha(Lighter(felt, 0.12f), 255));
  c.Ring(s / 2, s / 2, s * 0.49f, s * 0.012f, WithAlpha(Lighter(felt, 0.45f), 160));
  c.Ring(s / 2, s / 2, s * 0.44f, s * 0.004f, WithAlpha(Lighter(felt, 0.4f), 110));
  const ui::Color mark = WithAlpha(Lighter(felt, 0.3f), 110);
  for (int k = 0; k < 4; ++k) {
    // Subtracting a quarter turn puts k = 0 at the top, and with y down the order runs clockwise:
    // heart, spade on the right, diamond below, club on the left. The distance of 0.465 is midway
    // between the rings at 0.44 and 0.49.
    const float t = kPi / 2 * k - kPi / 2;
    PaintSuit(c, static_cast<Suit>(k), s / 2 + s * 0.465f * std::cos(t),
              s / 2 + s * 0.465f * std::sin(t), s * 0.035f, mark);
  }
  return c.Take();
}

SDL_Surface* PaintNotAllowed(int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  c.Disc(s / 2, s / 2, s / 2 - 1, {255, 255, 255, 200});
  c.Ring(s / 2, s / 2, s / 2 - 2, s * 0.12f, {215, 40, 50, 255});
  // The factor 0.72 is just above the cosine of 45 degrees, about 0.707, so the ends of the
  // diagonal bar reach slightly under the ring and leave no gap.
  const float d = (s / 2 - s * 0.12f) * 0.72f;
  std::vector<ui::Vec2> bar;
  const float t = s * 0.06f;
  bar = {{s / 2 - d - t, s / 2 - d + t},
         {s / 2 - d + t, s / 2 - d - t},
         {s / 2 + d + t, s / 2 + d - t},
         {s / 2 + d - t, s / 2 + d + t}};
  c.Polygon(bar, {215, 40, 50, 255});
  return c.Take();
}

SDL_Surface* PaintSpark(int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  // A soft dot: rings of falling alpha.
  for (int k = 8; k >= 1; --k)
    c.Disc(s / 2, s / 2, s / 2 * k / 8.0f, {255, 255, 255, static_cast<uint8_t>(255 / k)});
  return c.Take();
}

ArtBook& ArtBook::Instance() {
  // Created on first use and destroyed at program exit, when its surfaces are freed.
  static ArtBook book;
  return book;
}

ArtBook::~ArtBook() {
  for (auto& [name, s] : pictures_) SDL_FreeSurface(s);
}

// The name must match the format that Get reads back. Style comes first here, so Face(1, 2, 8,
// 200) gives "face/1/2/8/200", while PaintCardFace takes the suit first and Get reorders the
// numbers.
std::string ArtBook::Face(int style, int suit, int number, int width) {
  char name[64];
  std::snprintf(name, sizeof name, "face/%d/%d/%d/%d", style, suit, number, width);
  return name;
}

std::string ArtBook::Back(int style, int width) {
  return "back/" + std::to_string(style) + "/" + std::to_string(width);
}

SDL_Surface* ArtBook::Get(const std::string& name) {
  if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
  int a = 0, b = 0, d = 0, e = 0;
  SDL_Surface* s = nullptr;
  // Comparing with the full count rejects incomplete names: "face/1/2" fills only two numbers,
  // matches no other pattern either and ends as null. The emblem's size is held between 16 and
  // 2048.
  if (std::sscanf(name.c_str(), "face/%d/%d/%d/%d", &a, &b, &d, &e) == 4)
    s = PaintCardFace(b, d, a, e);
  else if (std::sscanf(name.c_str(), "back/%d/%d", &a, &b) == 2)
    s = PaintCardBack(a, b);
  else if (std::sscanf(name.c_str(), "avatar/%d", &a) == 1)
    s = PaintAvatar(a, 160);
  else if (std::sscanf(name.c_str(), "badge/%d", &a) == 1)
    s = PaintSuitBadge(a, 160);
  else if (std::sscanf(name.c_str(), "emblem/%d/%d", &a, &b) == 2)
    s = PaintFieldEmblem(a, std::clamp(b, 16, 2048));
  else if (name == "crown")
    s = PaintCrown(96);
  else if (name == "spark")
    s = PaintSpark(48);
  else if (name == "nopic")
    s = PaintNotAllowed(128);
  // Null is not stored, so an unknown name is looked up anew on each call. The book keeps
  // ownership of the surface, and callers must not free it.
  if (s) pictures_[name] = s;
  return s;
}

}  // namespace hokm::art
