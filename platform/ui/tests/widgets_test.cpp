/*
 * Checks the small widgets and the UTF-8 helpers by their visible results. Text fields and toggles
 * are driven by direct calls or by taps through a PointerRouter, while the fill and the image are
 * drawn on an offscreen canvas and judged by single pixels.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/resources.h"
#include "testing/temp_dir.h"

#include "platform/ui/input_field.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/toggle.h"
#include "platform/ui/utf8.h"

namespace hokm::ui {
namespace {

TEST(Utf8, BackspaceRemovesWholeCharacters) {
  std::string s = "ab سل♠";
  PopLastCharacter(s);  // three-byte suit
  EXPECT_EQ(s, "ab سل");
  PopLastCharacter(s);  // two-byte letter
  EXPECT_EQ(s, "ab س");
  // Four characters in five bytes: the count goes by character, and the space is one of them.
  EXPECT_EQ(CharacterCount(s), 4u);
  std::string empty;
  PopLastCharacter(empty);
  EXPECT_EQ(empty, "");
}

TEST(InputFieldTest, TypesUpToTheLimitAndDeletesByCharacter) {
  InputField field("name", {300, 60});
  field.characterLimit = 4;
  std::string changed;
  field.onValueChanged = [&](const std::string& t) { changed = t; };
  // Six letters go in and the first four stay: text over the limit is cut, not refused as a whole.
  field.TypeText("علیرضا");
  EXPECT_EQ(field.text(), "علیر");
  field.Backspace();
  EXPECT_EQ(changed, "علی");
}

TEST(InputFieldTest, TapFocusesAndATapElsewhereEndsTheEdit) {
  Node root;
  auto* field = root.Make<InputField>("name", Vec2{300, 60});
  field->position = {200, 100};
  std::string ended;
  field->onEndEdit = [&](const std::string& t) { ended = t; };
  PointerRouter router([&] { return std::vector<Node*>{&root}; });
  router.Down(0, {200, 100});
  router.Up(0, {200, 100});
  ASSERT_TRUE(field->focused());
  field->TypeText("رضا");
  // The field covers 50 to 350 across and 70 to 130 down, so this press hits nothing. The down
  // alone ends the edit, without waiting for an up.
  router.Down(0, {600, 600});
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(ended, "رضا");
}

TEST(ToggleTest, TapFlipsAndReports) {
  Node root;
  auto* toggle = root.Make<Toggle>("music");
  toggle->position = {50, 50};
  std::vector<bool> seen;
  toggle->onValueChanged = [&](bool on) { seen.push_back(on); };
  PointerRouter router([&] { return std::vector<Node*>{&root}; });
  for (int i = 0; i < 2; ++i) {
    router.Down(0, {50, 50});
    router.Up(0, {50, 50});
  }
  // The first tap reports true, so the toggle starts switched off.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(RadialFillTest, FillsClockwiseFromTheTop) {
  OffscreenCanvas canvas(100, 100);
  Node root;
  auto* fill = root.Make<RadialFill>();
  fill->position = {50, 50};
  fill->size = {80, 80};
  fill->color = {255, 0, 0, 255};
  fill->fillAmount = 0.25f;  // the top right quarter
  SDL_Surface* s = canvas.Render(root, {0, 0, 0, 255});
  auto red = [&](int x, int y) {
    // The pitch is in bytes and a pixel takes four, so dividing by 4 gives the row length in
    // pixels.
    uint32_t p = static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
    return ((p >> 16) & 0xFF) > 128;
  };
  EXPECT_TRUE(red(70, 30));
  // The top left would be red if the fill ran anticlockwise, and the bottom right if it went past
  // a quarter.
  EXPECT_FALSE(red(30, 30));
  EXPECT_FALSE(red(70, 70));
}

TEST(ImageTest, LoadsPicturesThroughTheResourceLookupAndReportsMissingOnes) {
  hokm::testing::TempDir dir;
  SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(red, nullptr, 0xFFFF0000u);
  ASSERT_EQ(IMG_SavePNG(red, (dir.path() / "red.png").c_str()), 0);
  SDL_FreeSurface(red);
  Resources::Instance().AddSearchFolder(dir.path());
  OffscreenCanvas canvas(40, 40);
  Node root;
  auto* picture = root.Make<Image>("picture", "red.png");
  picture->position = {20, 20};
  picture->size = {20, 20};
  auto* missing = root.Make<Image>("missing", "nowhere.png");
  missing->size = {10, 10};
  // Capturing starts after both images are made, so the message has to come from the rendering
  // below.
  hokm::testing::LogCapture log;
  SDL_Surface* s = canvas.Render(root, {0, 0, 0, 255});
  const uint32_t centre = static_cast<uint32_t*>(s->pixels)[20 * s->pitch / 4 + 20];
  // The mask drops alpha and compares colour alone. The missing picture must not keep this one
  // from being drawn.
  EXPECT_EQ(centre & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(log.Contains("Image not found: nowhere.png"));
}

}  // namespace
}  // namespace hokm::ui
