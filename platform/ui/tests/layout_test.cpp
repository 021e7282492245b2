/*
 * Lays out small node trees and checks the rectangles that result, then covers which clipped
 * children are drawn, what the texture cache evicts and how a nine-slice picture stretches. The
 * layout tests share the Viewport and language singletons, so the fixture puts both back
 * afterwards for whichever test runs next. In them a tree is built first, Lay() sizes the root and
 * runs the layout, and only then does Edges() give meaningful positions.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <filesystem>

#include "platform/ui/box.h"
#include "platform/ui/language.h"
#include "platform/ui/nine_slice.h"
#include "platform/ui/node.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/resources.h"
#include "platform/ui/texture_cache.h"
#include "platform/ui/viewport.h"

namespace hokm::ui {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  // The canvas is 720 units wide, so this window has 1080 / 720 = 1.5 pixels per unit: the canvas
  // is 2340 / 1.5 = 1560 high, and the insets of 120 and 60 pixels become 80 and 40 units.
  void SetUp() override { Viewport::Instance().Fit({1080, 2340}, {.top = 120, .bottom = 60}); }
  void TearDown() override {
    Viewport::Instance().Fit({720, 1280});
    SetLanguage(Language::kEnglish);
  }
  // A root like a scene's: the whole canvas from its top-left corner.
  Node root;
  // Has to run again after a change to the tree, the language or the viewport, since positions and
  // fitted sizes are worked out here.
  void Lay() {
    root.pivot = {0, 0};
    root.size = Viewport::Instance().canvas();
    root.Layout();
  }
  // The node's rectangle in canvas units: left, top, width, height.
  static LocalRect Edges(const Node& n) {
    // Only the corner goes through the world transform; the size is taken as it stands, so the
    // result holds for nodes that are neither turned nor scaled.
    const Vec2 topLeft = n.WorldTransform().Apply({n.Rect().x, n.Rect().y});
    return {topLeft.x, topLeft.y, n.size.x, n.size.y};
  }
};

TEST_F(LayoutTest, CanvasKeepsItsWidthAndTakesTheWindowsShape) {
  const Viewport& v = Viewport::Instance();
  EXPECT_EQ(v.canvas(), (Vec2{720, 1560}));
  EXPECT_FLOAT_EQ(v.pixelsPerUnit(), 1.5f);
  EXPECT_FLOAT_EQ(v.safeArea().top, 80);
  EXPECT_FLOAT_EQ(v.SafeRect().h, 1560 - 80 - 40);
  int changes = 0;
  const uint64_t id = Viewport::Instance().changed.Add([&] { ++changes; });
  // The same window and insets as in SetUp, so nothing changes and no event is sent. The next Fit
  // is the one counted: 1200 / 720 gives 5/3 pixels per unit, and 1600 / (5/3) = 960.
  Viewport::Instance().Fit({1080, 2340}, {.top = 120, .bottom = 60});
  Viewport::Instance().Fit({1200, 1600});  // a tablet: shorter than the design
  // The listener refers to a local variable, so it must be gone before the test returns and
  // TearDown calls Fit again.
  Viewport::Instance().changed.Remove(id);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(v.canvas(), (Vec2{720, 960}));
}

struct AnchorCase {
  const char* name;
  Anchors anchors;
  LocalRect expected;  // left, top, width, height in canvas units
};

// LayoutTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AnchorTest : public LayoutTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, PlacesTheNodeByItsEdges) {
  Node* n = root.Make<Node>("n");
  n->size = {100, 50};
  n->pivot = {0.25f, 0.75f};  // anchors place edges, whatever the pivot
  n->anchors = GetParam().anchors;
  Lay();
  const LocalRect got = Edges(*n), want = GetParam().expected;
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.w, want.w, 1e-3);
  EXPECT_NEAR(got.h, want.h, 1e-3);
}

// Worked on the 720x1560 canvas with a 100x50 node. BottomRight: 720 - 20 - 100 = 600 and 1560 -
// 10 - 50 = 1500. CentreMoved: 310 + 5 = 315 and 755 - 30 = 725, top and left acting as offsets.
// StretchAcross: 720 - 30 - 30 = 660 wide. A final true measures from the safe area, so SafeBottom
// ends at 1560 - 40 and starts at 1470.
INSTANTIATE_TEST_SUITE_P(
    Rules, AnchorTest,
    ::testing::Values(
        AnchorCase{"TopLeft",
                   {Anchor::kStart, Anchor::kStart, {.top = 10, .left = 20}},
                   {20, 10, 100, 50}},
        AnchorCase{"BottomRight",
                   {Anchor::kEnd, Anchor::kEnd, {.bottom = 10, .right = 20}},
                   {600, 1500, 100, 50}},
        AnchorCase{"CentreMoved",
                   {Anchor::kCenter, Anchor::kCenter, {.top = -30, .left = 5}},
                   {315, 725, 100, 50}},
        AnchorCase{"StretchAcross",
                   {Anchor::kStretch, Anchor::kStart, {.top = 0, .left = 30, .right = 30}},
                   {30, 0, 660, 50}},
        AnchorCase{"SafeTopBar", {Anchor::kStretch, Anchor::kStart, {}, true}, {0, 80, 720, 50}},
        AnchorCase{"SafeBottom",
                   {Anchor::kCenter, Anchor::kEnd, {.bottom = 0}, true},
                   {310, 1470, 100, 50}},
        AnchorCase{"FillSafe", Anchors::FillSafe(), {0, 80, 720, 1440}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ColumnsOfRowsFitTheirContentAndRowsRunFromTheReadingStart) {
  auto* column = root.Make<Column>("c");
  column->anchors = {Anchor::kCenter, Anchor::kEnd, {.bottom = 20}};
  column->spacing = 10;
  column->padding = {.top = 5, .bottom = 5, .left = 8, .right = 8};
  auto* row = column->Make<Row>("r");
  row->spacing = 4;
  Node* a = row->Make<Node>("a");
  a->size = {100, 40};
  Node* b = row->Make<Node>("b");
  b->size = {60, 60};
  Node* tall = column->Make<Node>("tall");
  tall->size = {200, 90};
  Lay();
  // The row is 100 + 4 + 60 = 164 wide and as high as its tallest child, 60. The column takes its
  // width from the widest child plus padding, 200 + 8 + 8 = 216, and its bottom edge sits at 1560
  // - 20 = 1540.
  EXPECT_EQ(row->size, (Vec2{164, 60}));
  EXPECT_EQ(column->size, (Vec2{216, 5 + 60 + 10 + 90 + 5}));
  EXPECT_NEAR(Edges(*column).y + column->size.y, 1540, 1e-3);
  EXPECT_LT(Edges(*a).x, Edges(*b).x);
  EXPECT_NEAR(Edges(*a).y, Edges(*row).y + 10, 1e-3);  // centred across the row

  // The row's order follows the language at the next Lay(): in Persian the first child sits
  // against the right edge and the second to its left.
  SetLanguage(Language::kPersian);
  Lay();
  EXPECT_GT(Edges(*a).x, Edges(*b).x);
  EXPECT_NEAR(Edges(*a).x + a->size.x, Edges(*row).x + row->size.x, 1e-3);
  // The spacing goes along with the hidden child, so the width falls from 164 to 100, not to 104.
  b->active = false;  // hidden children take no room
  Lay();
  EXPECT_EQ(row->size.x, 100);
}

// Counts what is drawn.
class Probe : public Node {
 public:
  using Node::Node;
  void Draw(RenderContext&, const Affine&, float) override { ++draws; }
  int draws = 0;
};

TEST(ClipTest, ChildrenOutsideTheClipAreNotDrawn) {
  OffscreenCanvas canvas(200, 200);
  Node root;
  root.pivot = {0, 0};
  Node* clip = root.Make<Node>("clip");
  clip->pivot = {0, 0};
  clip->size = {200, 100};
  clip->clipChildren = true;
  std::vector<Probe*> probes;
  for (int i = 0; i < 10; ++i) {
    Probe* p = clip->Make<Probe>("p");
    p->size = {50, 40};
    // Positions are centres here, so row i spans 50i to 50i + 40. Row 2 begins at 100, right at
    // the clip's lower edge, and still counts as drawn; row 3 begins at 150 and is skipped.
    p->position = {25, 20.0f + 50 * i};  // rows 0 and 1 in view, 2 straddles the edge
    probes.push_back(p);
  }
  canvas.Render(root, {0, 0, 0, 255});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(probes[i]->draws, i <= 2 ? 1 : 0) << i;
}

TEST(TextureCacheTest, KeepsToItsBudgetButNeverDropsWhatThisFrameDraws) {
  // Declared before the cache, so it outlives the release callback that writes to it.
  std::vector<SDL_Texture*> released;
  // Room for three 10x10 textures at 4 bytes a pixel, 1200 bytes.
  TextureCache<int> cache(3 * 10 * 10 * 4, [&](SDL_Texture* t) { released.push_back(t); });
  // Made-up addresses, used only to tell entries apart and never dereferenced. Adding 1 keeps
  // entry 0 from becoming a null pointer, which would look like a miss.
  auto fake = [](int i) { return reinterpret_cast<SDL_Texture*>(static_cast<uintptr_t>(i + 1)); };
  for (int i = 0; i < 5; ++i) cache.Insert(i, {fake(i), 10, 10});  // one frame draws five
  EXPECT_EQ(cache.size(), 5u);
  EXPECT_TRUE(released.empty());
  cache.BeginFrame();
  // Finding an entry counts as using it in this frame, which protects 0 although it was inserted
  // first.
  ASSERT_NE(cache.Find(0), nullptr);  // the next frame draws 0 and a new one
  // Six entries would take 2400 bytes, so three must go. The least recently used go first, 1, 2
  // and 3, leaving 0, 4 and 5 at exactly the budget.
  cache.Insert(5, {fake(5), 10, 10});
  EXPECT_EQ(cache.bytes(), 3u * 400);
  EXPECT_EQ(released, (std::vector<SDL_Texture*>{fake(1), fake(2), fake(3)}));
  EXPECT_NE(cache.Find(0), nullptr);
  EXPECT_NE(cache.Find(4), nullptr);
  cache.Clear();
  released.clear();
}

}  // namespace
}  // namespace hokm::ui

namespace hokm::ui {
namespace {

// A 30x30 picture with a 10-pixel red frame and a blue middle, drawn 200x100: the frame keeps
// its width, the middle stretches.
TEST(NineSliceTest, CornersKeepTheirSizeAndTheMiddleStretches) {
  const auto dir = std::filesystem::temp_directory_path() / "hokm-nine-slice";
  std::filesystem::create_directories(dir);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(picture, nullptr, 0xFFFF0000u);
  const SDL_Rect middle{10, 10, 10, 10};
  SDL_FillRect(picture, &middle, 0xFF0000FFu);
  ASSERT_EQ(IMG_SavePNG(picture, (dir / "frame.png").c_str()), 0);
  SDL_FreeSurface(picture);
  Resources::Instance().AddSearchFolder(dir);

  OffscreenCanvas canvas(200, 100);
  Node root;
  root.pivot = {0, 0};
  auto* panel = root.Make<NineSlice>("panel", "frame.png", Insets{10, 10, 10, 10});
  panel->pivot = {0, 0};
  panel->size = {200, 100};
  SDL_Surface* shot = canvas.Render(root, {0, 0, 0, 255});
  auto at = [&](int x, int y) {
    // The pitch is in bytes, hence the division by 4 to step in 32-bit pixels; the mask drops the
    // alpha byte.
    return static_cast<const uint32_t*>(shot->pixels)[y * shot->pitch / 4 + x] & 0xFFFFFF;
  };
  EXPECT_EQ(at(4, 4), 0xFF0000u);     // corner
  EXPECT_EQ(at(100, 4), 0xFF0000u);   // top edge, stretched along
  EXPECT_EQ(at(195, 50), 0xFF0000u);  // right edge
  EXPECT_EQ(at(14, 50), 0x0000FFu);   // the middle starts 10 pixels in, not a third of the way
  // The middle ends at 190 across and 90 down, so this point lies just inside its far corner.
  EXPECT_EQ(at(185, 85), 0x0000FFu);
}

}  // namespace
}  // namespace hokm::ui
