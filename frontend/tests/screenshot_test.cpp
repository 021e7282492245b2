#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "frontend/common_texts.h"
#include "frontend/demo_scene.h"
#include "frontend/desktop_client.h"
#include "frontend/lang_switcher.h"
#include "frontend/msg_box.h"
#include "frontend/tests/frontend_fixture.h"
#include "frontend/toast_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/language.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/strings.h"

namespace hokm::testing {
namespace {

std::filesystem::path Golden(const char* name) {
  return std::filesystem::path(HOKM_FRONTEND_GOLDEN_DIR) / name;
}

// The screen on a small phone (360x640 pixels), over the table's felt colour.
class ScreenshotTest : public FrontendTest {
 protected:
  void ExpectScreen(double atSeconds, const char* golden) {
    ui::OffscreenCanvas canvas(360, 640);
    auto result =
        ui::CompareWithGolden(canvas.RenderScreenAt(atSeconds, {18, 92, 60, 255}), Golden(golden));
    EXPECT_TRUE(result.ok) << result.message;
  }
};

TEST_F(ScreenshotTest, GreenToastAtTheBottom) {
  auto* toasts = scene().Add<ToastManager>(scene());
  toasts->ShowToast("۵۰ سکه به حساب شما اضافه شد", 1, 2);
  ExpectScreen(0.5, "toast.png");
}

struct Screen {
  int width, height;
  bool farsi;
  std::string Name(const char* subject) const {
    return std::string(subject) + "_" + std::to_string(width) + "x" + std::to_string(height) +
           (farsi ? "_fa" : "_en") + ".png";
  }
};

// Whole screens at the window sizes of common phones and a tablet, in both languages: the
// canvas fills the window (no bars), text is drawn at the window's pixels.
class PhoneScreenTest : public FrontendTest, public ::testing::WithParamInterface<Screen> {
 protected:
  void Expect(const char* subject, double atSeconds) {
    ui::OffscreenCanvas canvas(GetParam().width, GetParam().height);
    SDL_Surface* shot = canvas.RenderScreenAt(atSeconds, {0, 0, 0, 0});
    // Every pixel is painted: a transparent strip would be a bar.
    const auto* pixels = static_cast<const uint32_t*>(shot->pixels);
    for (int y : {0, shot->h / 2, shot->h - 1})
      for (int x : {0, shot->w - 1}) EXPECT_EQ(pixels[y * shot->pitch / 4 + x] >> 24, 255u);
    auto result = ui::CompareWithGolden(shot, Golden(GetParam().Name(subject).c_str()));
    EXPECT_TRUE(result.ok) << result.message;
  }
  void LoadDemo() {
    RegisterCommonTexts();
    SetFarsi(GetParam().farsi);
    RegisterDemoScene();
    ui::SceneManager::Instance().LoadNow("Demo");
  }
};

TEST_P(PhoneScreenTest, DemoScene) {
  LoadDemo();
  Expect("demo", 1.0);
}

TEST_P(PhoneScreenTest, MessageBox) {
  LoadDemo();
  RunFor(0.5);
  MsgBox::Instance()->Show(ui::Strings::Instance().Get("demo.league_message"));
  Expect("msgbox", 1.5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhoneScreenTest,
                         ::testing::Values(Screen{720, 1280, true}, Screen{720, 1280, false},
                                           Screen{1080, 2340, true}, Screen{1080, 2340, false},
                                           Screen{1440, 3120, true}, Screen{1440, 3120, false},
                                           Screen{1200, 1600, true}, Screen{1200, 1600, false}),
                         [](const auto& info) {
                           std::string n = info.param.Name("");
                           return n.substr(1, n.size() - 5);
                         });

// The centre, in canvas units, of the button whose label shows `key`.
ui::Vec2 ButtonCentre(ui::Node& node, const std::string& key) {
  if (auto* button = dynamic_cast<ui::Button*>(&node); button && button->label()->key() == key)
    return button->WorldTransform().Apply({0, 0});
  for (const auto& child : node.children())
    if (ui::Vec2 at = ButtonCentre(*child, key); at.x != 0 || at.y != 0) return at;
  return {};
}

// The demo scene builds, fades in, and answers taps on its buttons on a tall phone too.
TEST_F(FrontendTest, DemoSceneRunsAndItsButtonsWork) {
  RegisterCommonTexts();
  RegisterDemoScene();
  auto& scenes = ui::SceneManager::Instance();
  scenes.LoadNow("Demo");
  ui::OffscreenCanvas canvas(540, 1170);
  canvas.RenderScreenAt(1.0, {0, 0, 0, 255});
  ui::PointerRouter router([&] { return std::vector<ui::Node*>{&scenes.active()->root()}; });
  const ui::Vec2 toast = ButtonCentre(scenes.active()->root(), "demo.toast");
  EXPECT_GT(toast.y, 1300);  // the footer sits at the bottom of the 720x1560 canvas
  router.Down(0, toast);
  router.Up(0, toast);
  ASSERT_NE(ToastManager::Instance(), nullptr);
  EXPECT_TRUE(ToastManager::Instance()->isActive);
  EXPECT_EQ(audio->effects, std::vector<int>{sound->button});
  const ui::Vec2 language = ButtonCentre(scenes.active()->root(), "demo.language");
  router.Down(0, language);
  router.Up(0, language);
  EXPECT_TRUE(ProtectedPrefs::Instance().GetBool("farsi"));
  EXPECT_EQ(ui::CurrentLanguage(), ui::Language::kPersian);
  canvas.RenderScreenAt(2.0, {0, 0, 0, 255});
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

// The client's own path to a screenshot: a window of the asked size on SDL's dummy driver,
// the language set first, the whole window written as PNG.
TEST(DesktopClientTest, ScreenshotAtTheAskedSizeAndLanguage) {
  TempDir data(true);
  PlainPrefs::ResetInstance();
  ProtectedPrefs::ResetInstance();
  const auto file = data.path() / "shot.png";
  DesktopOptions options;
  options.software = true;
  options.frames = 3;
  options.width = 1080;
  options.height = 2340;
  options.lang = "fa";
  options.screenshot = file;
  ASSERT_EQ(RunDesktopClient(options), 0);
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 1080);
  EXPECT_EQ(shot->h, 2340);
  SDL_FreeSurface(shot);
  EXPECT_TRUE(ProtectedPrefs::Instance().GetBool("farsi"));
  ui::SetLanguage(ui::Language::kEnglish);
  PlainPrefs::ResetInstance();
  ProtectedPrefs::ResetInstance();
}

}  // namespace
}  // namespace hokm::testing
