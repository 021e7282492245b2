#include "platform/ui/damage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/occlusion.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/window.h"

namespace hokm::ui {
namespace {

constexpr int kWidth = 360, kHeight = 640;
constexpr long kArea = long{kWidth} * kHeight;
const Color kClear{18, 92, 60, 255};

// A small screen with one of each kind of drawing: rounded panels (one see-through), an upright
// rectangle, text, a card that turns, a fanned hand of opaque cards over one another, a
// clipped list of rows and a countdown ring.
struct Screen {
  Screen() {
    root.pivot = {0, 0};
    root.size = {kWidth, kHeight};
    panel = root.Make<Panel>("panel", 18);
    panel->size = {300, 200};
    panel->position = {180, 150};
    panel->color = {255, 255, 255, 90};
    auto* bar = root.Make<Image>("bar");
    bar->size = {360, 40};
    bar->position = {180, 20};
    bar->color = {30, 30, 40, 255};
    title = root.Make<Label>("title", "Hokm حکم", 30);
    title->size = {300, 50};
    title->position = {180, 120};
    list = root.Make<Node>("list");
    list->size = {320, 200};
    list->position = {180, 420};
    list->clipChildren = true;
    for (int i = 0; i < 5; ++i) {
      auto* row = list->Make<Panel>("row", 10);
      row->size = {300, 56};
      row->position = {0, -100 + 64.0f * i};
      row->color = {250, 250, 245, 200};
      rows.push_back(row);
    }
    ring = root.Make<RadialFill>("ring");
    ring->size = {60, 60};
    ring->position = {310, 600};
    ring->color = {240, 200, 80, 255};
    ring->fillAmount = 0.7f;
    for (int i = 0; i < 6; ++i) {
      auto* held = root.Make<Panel>("held", 8);
      held->size = {70, 100};
      held->position = {60 + 28.0f * i, 560};
      held->color = {250, 250, 246, 255};
      hand.push_back(held);
    }
    card = root.Make<Panel>("card", 8);
    card->size = {70, 100};
    card->position = {90, 300};
    card->color = {252, 252, 248, 255};
  }
  Node root;
  Panel* panel;
  Label* title;
  Node* list;
  std::vector<Panel*> rows;
  std::vector<Panel*> hand;
  RadialFill* ring;
  Panel* card;
};

// What a frame changes, in the order a table would change things; each step keeps the ones
// before it.
struct Step {
  const char* name;
  std::function<void(Screen&)> change;
  bool small;  // a change to a small part of the screen: drawn again in part
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"nothing", [](Screen&) {}, true},
      {"card moves",
       [](Screen& s) {
         s.card->position = {110.5f, 310.25f};
       },
       true},
      {"card turns", [](Screen& s) { s.card->rotation = 27; }, true},
      {"panel fades", [](Screen& s) { s.panel->color.a = 140; }, false},
      {"text changes", [](Screen& s) { s.title->text = "حکم ۲۰۲۴"; }, true},
      {"list scrolls",
       [](Screen& s) {
         for (Panel* row : s.rows) row->position.y -= 23;
       },
       true},
      {"ring runs down", [](Screen& s) { s.ring->fillAmount = 0.35f; }, true},
      {"card goes under the panel",
       [](Screen& s) {
         s.card->position = {150, 180};
         s.root.Add(s.root.Detach(s.panel));
       },
       true},
      {"row hidden", [](Screen& s) { s.rows[2]->active = false; }, true},
      {"card grows and turns back",
       [](Screen& s) {
         s.card->scale = {1.3f, 1.3f};
         s.card->rotation = -12;
       },
       true},
      {"hand fans out",
       [](Screen& s) {
         for (size_t i = 0; i < s.hand.size(); ++i) s.hand[i]->rotation = -15 + 6.0f * i;
       },
       true},
      {"hand closes up",
       [](Screen& s) {
         for (size_t i = 0; i < s.hand.size(); ++i) {
           s.hand[i]->rotation = 0;
           s.hand[i]->position.x = 80 + 20.0f * i;
         }
       },
       true},
      {"new node",
       [](Screen& s) {
         auto* dot = s.root.Make<Panel>("dot", 12);
         dot->size = {24, 24};
         dot->position = {40, 560};
         dot->color = {200, 40, 40, 255};
       },
       true},
  };
  return steps;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<uint8_t*>(b->pixels) + y * b->pitch, a->w * 4) != 0)
      return false;
  return true;
}

// Two outputs draw the same screen through a run of changes: one keeps its pixels, draws only
// what changed and leaves out what opaque calls hide; the other draws every frame whole, every
// call in full. They must never differ.
TEST(PartialRedrawTest, SoftwareRendererMatchesAWholeRedrawAfterEveryChange) {
  Screen screen;
  OffscreenCanvas kept(kWidth, kHeight), whole(kWidth, kHeight);
  whole.context().SetOcclusionCulling(false);
  kept.Render(screen.root, kClear);
  EXPECT_EQ(kept.context().RedrawnPixels(), kArea);  // nothing to keep yet
  for (const Step& step : Steps()) {
    step.change(screen);
    kept.Render(screen.root, kClear);
    whole.context().Invalidate();
    whole.Render(screen.root, kClear);
    EXPECT_TRUE(SamePixels(kept.surface(), whole.surface())) << step.name;
    if (step.small) EXPECT_LT(kept.context().RedrawnPixels(), kArea / 3) << step.name;
  }
  // A new background colour changes every pixel.
  kept.Render(screen.root, {40, 40, 90, 255});
  EXPECT_EQ(kept.context().RedrawnPixels(), kArea);
}

// The same on the OpenGL ES renderer, where the headless driver offers it (Mesa's EGL).
TEST(PartialRedrawTest, OpenGlEsMatchesAWholeRedrawAfterEveryChange) {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's driver leaves allocations behind when it is unloaded, out of reach of any
  // suppression (its module is gone by then); the plain build runs this test.
  GTEST_SKIP() << "not under AddressSanitizer";
#endif
  const char* before = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = before ? before : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions options;
  options.renderDriver = "opengles2";
  options.width = kWidth;
  options.height = kHeight;
  std::string error;
  auto kept = Window::Open(options, &error);
  auto whole = kept ? Window::Open(options, &error) : nullptr;
  auto restore = [&] {
    kept.reset();
    whole.reset();
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  };
  if (!whole || kept->rendererName() != "opengles2" || whole->rendererName() != "opengles2") {
    restore();
    GTEST_SKIP() << "no OpenGL ES renderer on the headless driver: " << error;
  }
  whole->context().SetOcclusionCulling(false);
  Screen screen;
  SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  auto draw = [&](Window& window, SDL_Surface* into) {
    window.BeginFrame(kClear);
    screen.root.Layout();
    screen.root.Render(window.context(), {}, 1);
    window.EndFrame();
    SDL_RenderReadPixels(window.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, into->pixels,
                         into->pitch);
  };
  draw(*kept, a);
  for (const Step& step : Steps()) {
    step.change(screen);
    draw(*kept, a);
    whole->context().Invalidate();
    draw(*whole, b);
    EXPECT_TRUE(SamePixels(a, b)) << step.name;
    if (step.small) EXPECT_LT(kept->context().RedrawnPixels(), kArea / 3) << step.name;
  }
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  restore();
}

// Damage between two recorded lists: only the calls that differ, matched in order.
TEST(DamageTest, CoversOnlyTheCallsThatDiffer) {
  const SDL_Rect output{0, 0, 1000, 1000};
  auto fill = [](float x, float y, Color c = {200, 0, 0, 255}) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::kFill;
    command.color = {c.r, c.g, c.b, c.a};
    command.dst = {x, y, 50, 50};
    return command;
  };
  struct Case {
    const char* name;
    std::vector<DrawCommand> before, after;
    long area;  // of the damage: each box of 50 is 52 pixels wide with its margin
  };
  const long box = 52 * 52;
  const Case cases[] = {
      {"same", {fill(0, 0), fill(100, 0)}, {fill(0, 0), fill(100, 0)}, 0},
      {"moved", {fill(0, 0), fill(500, 500)}, {fill(0, 0), fill(700, 500)}, 2 * box},
      {"added in the middle",
       {fill(0, 0), fill(500, 0)},
       {fill(0, 0), fill(250, 250), fill(500, 0)},
       box},
      {"removed", {fill(0, 0), fill(300, 300), fill(600, 600)}, {fill(0, 0), fill(600, 600)}, box},
      {"recoloured", {fill(300, 300)}, {fill(300, 300, {0, 0, 200, 255})}, box},
      {"swapped in order", {fill(100, 100), fill(400, 400)}, {fill(400, 400), fill(100, 100)}, box},
  };
  for (const Case& c : cases) {
    DrawList before, after;
    for (const DrawCommand& command : c.before) before.Add(command, output);
    for (const DrawCommand& command : c.after) after.Add(command, output);
    DamageRegion damage;
    ASSERT_TRUE(AddDamage(before, after, damage)) << c.name;
    EXPECT_EQ(damage.Area(), c.area) << c.name;
  }
}

// A texture freed and another made at the same address is a different picture.
TEST(DamageTest, ATextureIsKnownByItsIdentityNotItsAddress) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
  AssignTextureId(texture);
  DrawCommand copy;
  copy.texture = texture;
  copy.dst = {4, 4, 8, 8};
  DrawList before, after;
  before.Add(copy, {0, 0, 64, 64});
  AssignTextureId(texture);  // as a new texture would get
  after.Add(copy, {0, 0, 64, 64});
  DamageRegion damage;
  ASSERT_TRUE(AddDamage(before, after, damage));
  EXPECT_FALSE(damage.empty());
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// How far in a picture is wholly opaque decides what it may hide.
TEST(OcclusionTest, OpaqueInsetOfPictures) {
  struct Case {
    const char* name;
    Uint32 format;
    std::function<void(SDL_Surface*)> paint;
    int inset;
  };
  auto opaque = [](SDL_Surface* s) {
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 9, 9, 9, 255));
  };
  const Case cases[] = {
      {"opaque", SDL_PIXELFORMAT_ARGB8888, opaque, 0},
      {"no alpha channel", SDL_PIXELFORMAT_RGB888, [](SDL_Surface*) {}, 0},
      {"see-through corner three wide", SDL_PIXELFORMAT_ARGB8888,
       [&](SDL_Surface* s) {
         opaque(s);
         const SDL_Rect corner{0, 0, 3, 3};
         SDL_FillRect(s, &corner, 0);
       },
       3},
      {"hole in the middle", SDL_PIXELFORMAT_ABGR8888,
       [&](SDL_Surface* s) {
         opaque(s);
         const SDL_Rect hole{15, 10, 1, 1};
         SDL_FillRect(s, &hole, SDL_MapRGBA(s->format, 9, 9, 9, 254));
       },
       -1},
  };
  for (const Case& c : cases) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, c.format);
    c.paint(s);
    EXPECT_EQ(OpaqueInset(s), c.inset) << c.name;
    SDL_FreeSurface(s);
  }
}

}  // namespace
}  // namespace hokm::ui
