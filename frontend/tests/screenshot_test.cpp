#include <gtest/gtest.h>

#include "frontend/demo_scene.h"
#include "frontend/msg_box.h"
#include "frontend/tests/frontend_fixture.h"
#include "frontend/toast_manager.h"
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

// The demo scene builds, fades in, and answers taps on its buttons.
TEST_F(FrontendTest, DemoSceneRunsAndItsButtonsWork) {
  RegisterDemoScene();
  auto& scenes = ui::SceneManager::Instance();
  scenes.LoadNow("Demo");
  ui::OffscreenCanvas canvas(720, 1280);
  canvas.RenderAt(scenes.active()->root(), 1.0, {0, 0, 0, 255});
  ui::PointerRouter router([&] { return std::vector<ui::Node*>{&scenes.active()->root()}; });
  router.Down(0, {130, 1180});  // "Toast"
  router.Up(0, {130, 1180});
  ASSERT_NE(ToastManager::Instance(), nullptr);
  EXPECT_TRUE(ToastManager::Instance()->isActive);
  EXPECT_EQ(audio->effects, std::vector<int>{sound->button});
  router.Down(0, {590, 1180});  // the language switch
  router.Up(0, {590, 1180});
  EXPECT_TRUE(ProtectedPrefs::Instance().GetBool("farsi"));
  canvas.RenderAt(scenes.active()->root(), 2.0, {0, 0, 0, 255});
}

}  // namespace
}  // namespace hokm::testing
