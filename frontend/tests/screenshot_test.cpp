#include <gtest/gtest.h>

#include "frontend/common_texts.h"
#include "frontend/demo_scene.h"
#include "frontend/msg_box.h"
#include "frontend/tests/frontend_fixture.h"
#include "frontend/toast_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/language.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/pointer_router.h"

namespace hokm::testing {
namespace {

std::filesystem::path Golden(const char* name) {
  return std::filesystem::path(HOKM_FRONTEND_GOLDEN_DIR) / name;
}

// The screen at half size, over the table's felt colour.
class ScreenshotTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    scene().root().scale = {0.5f, 0.5f};
  }
  void ExpectScreen(double atSeconds, const char* golden) {
    ui::OffscreenCanvas canvas(360, 640);
    auto result = ui::CompareWithGolden(
        canvas.RenderAt(scene().root(), atSeconds, {18, 92, 60, 255}), Golden(golden));
    EXPECT_TRUE(result.ok) << result.message;
  }
};

TEST_F(ScreenshotTest, GreenToastAtTheBottom) {
  auto* toasts = scene().Add<ToastManager>(scene());
  toasts->ShowToast("۵۰ سکه به حساب شما اضافه شد", 1, 2);
  ExpectScreen(0.5, "toast.png");
}

TEST_F(ScreenshotTest, MessageBoxOpenWithAMixedMessage) {
  auto* box = scene().Add<MsgBox>(scene());
  box->Show("ورودی این لیگ 50 سکه است و جایزه‌ی برنده 150 سکه.");
  ExpectScreen(1.0, "msgbox.png");
}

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
