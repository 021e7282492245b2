#include <cmath>
#include <set>

#include "frontend/avatar_animator.h"
#include "frontend/camera_fix.h"
#include "frontend/fade_manager.h"
#include "frontend/lang_switcher.h"
#include "frontend/msg_box.h"
#include "frontend/swipe_input.h"
#include "frontend/tests/frontend_fixture.h"
#include "frontend/tutorial.h"
#include "platform/ui/display.h"
#include "platform/ui/event.h"

namespace hokm::testing {
namespace {

struct SwipeCase {
  const char* name;
  ui::Vec2 from, to;  // canvas pixels on a 1000 px wide screen
  double seconds;
  const bool* expected;  // the flag that must be set, or null for none
};

class SwipeTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeTest, ReportsOnlyQuickLongFlicks) {
  const SwipeCase& c = GetParam();
  SwipeInput swipe(0);
  ui::FrameInput begin, end;
  begin.touches = {{0, c.from, ui::TouchPhase::kBegan}};
  end.touches = {{0, c.to, ui::TouchPhase::kEnded}};
  swipe.Update(begin, 10, 1000);
  swipe.Update(end, 10 + c.seconds, 1000);
  const bool* flags[] = {&SwipeInput::swipedRight, &SwipeInput::swipedLeft, &SwipeInput::swipedUp,
                         &SwipeInput::swipedDown};
  for (const bool* flag : flags) EXPECT_EQ(*flag, flag == c.expected);
  swipe.Update(ui::FrameInput{}, 11, 1000);  // flags last one frame
  for (const bool* flag : flags) EXPECT_FALSE(*flag);
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeTest,
    ::testing::Values(
        SwipeCase{"Right", {100, 500}, {400, 520}, 0.2, &SwipeInput::swipedRight},
        SwipeCase{"Left", {600, 500}, {300, 480}, 0.2, &SwipeInput::swipedLeft},
        SwipeCase{"UpTheScreen", {500, 900}, {500, 600}, 0.2, &SwipeInput::swipedUp},
        SwipeCase{"TooShort", {100, 500}, {260, 500}, 0.2, nullptr},
        SwipeCase{"TooSlow", {100, 500}, {600, 500}, 0.6, nullptr},
        SwipeCase{"DiagonalTieIsVertical", {100, 100}, {400, 400}, 0.2, &SwipeInput::swipedDown}),
    [](const auto& info) { return info.param.name; });

TEST(SwipeKeys, ArrowKeysStandInWhenEnabled) {
  SwipeInput swipe(0);
  ui::FrameInput keys;
  keys.keysDown = {ui::Key::kLeft};
  swipe.Update(keys, 0, 1000);
  EXPECT_TRUE(SwipeInput::swipedLeft);
  swipe.debugWithArrowKeys = false;
  swipe.Update(keys, 0, 1000);
  EXPECT_FALSE(SwipeInput::swipedLeft);
}

class FadeTest : public FrontendTest {};

TEST_F(FadeTest, FadeToSceneDuringTheFadeInWaitsForItThenReachesBlackBeforeLoading) {
  auto& scenes = ui::SceneManager::Instance();
  int loads = 0;
  scenes.Register("Home", [](ui::Scene& s) { s.Add<FadeManager>(s); });
  scenes.Register("Game", [&](ui::Scene&) { ++loads; });
  scenes.LoadNow("Home");
  FadeManager* fader = FadeManager::Instance();
  Frame();
  fader->FadeToScene("Game");
  float lowest = 1, lastBeforeLoad = 0;
  int frames = 0;
  while (loads == 0 && frames++ < 600) {
    Scheduler::Instance().Advance(1.0 / 60);
    lowest = std::min(lowest, fader->screen->alpha);
    lastBeforeLoad = fader->screen->alpha;  // the load waits for the end of the frame
    scenes.ApplyPending();
  }
  ASSERT_EQ(loads, 1);
  EXPECT_EQ(lowest, 0);  // the fade-in ran to its end first
  EXPECT_EQ(lastBeforeLoad, 1);
  // 0.25 s of fixed 0.02 s steps, one skipped first frame, then 0.25 s of frame time.
  EXPECT_NEAR(frames, 1 + 13 + 15, 2);
}

TEST_F(FadeTest, AnUnknownSceneIsRefusedInsteadOfFadingToBlack) {
  auto& scenes = ui::SceneManager::Instance();
  scenes.Register("Home", [](ui::Scene& s) { s.Add<FadeManager>(s); });
  scenes.LoadNow("Home");
  RunFor(1);
  LogCapture log;
  FadeManager::Instance()->FadeToScene("Nowhere");
  RunFor(1);
  EXPECT_FALSE(FadeManager::Instance()->overlay()->active);
  EXPECT_FALSE(FadeManager::Instance()->isInFadeOut);
  EXPECT_TRUE(log.Contains("Unknown scene: Nowhere"));
}

TEST_F(FadeTest, ARemovedFaderStopsStepping) {
  auto& scenes = ui::SceneManager::Instance();
  int loads = 0;
  scenes.Register("Home", [](ui::Scene& s) { s.Add<FadeManager>(s); });
  scenes.Register("Game", [&](ui::Scene&) { ++loads; });
  scenes.LoadNow("Home");
  RunFor(1);
  FadeManager* fader = FadeManager::Instance();
  fader->FadeToScene("Game");
  scenes.active()->Remove(fader);
  RunFor(1);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(scenes.pendingScene(), "");
}

class MsgBoxTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    box = scene().Add<MsgBox>(scene());
  }
  ui::Node* content() { return box->root()->FindChild("panel"); }
  MsgBox* box = nullptr;
};

TEST_F(MsgBoxTest, OpeningRightAfterACloseStaysOnScreen) {
  box->Show("first");
  RunFor(1);
  const ui::Vec2 rest = content()->position;
  box->closeMe();
  RunFor(0.3);
  box->Show("second");
  RunFor(1.5);  // past the 0.8 s deactivation of the close
  EXPECT_TRUE(box->root()->active);
  EXPECT_EQ(content()->position, rest);
  EXPECT_EQ(box->txtmatn->text, "second");
}

TEST_F(MsgBoxTest, AnimatesWhileTheGameIsPausedAndClosesFully) {
  Scheduler::Instance().SetTimeScale(0);
  box->Show("paused");
  RunFor(1);
  EXPECT_NEAR(box->root()->FindChild("background")->alpha, 0.8f, 1e-3);
  EXPECT_NEAR(content()->position.y, 0, 1e-3);
  box->closeMe();
  RunFor(1);
  EXPECT_FALSE(box->root()->active);
}

TEST_F(MsgBoxTest, BoxForOneMessageIsDestroyedOnClose) {
  auto* once = scene().Add<MsgBox>(scene(), true);
  once->animator().Open(0.5);  // a delayed open still pending when the box goes
  ui::Node* root = once->root();
  once->closeMe();
  EXPECT_TRUE(root->destroyed());
  once->closeMe();  // a second tap in the same frame is harmless
  RunFor(1);
  EXPECT_EQ(MsgBox::Instance(), box);
}

class LanguageTest : public FrontendTest {};

TEST_F(LanguageTest, LabelsFollowTheLanguageEventUntilDestroyed) {
  ui::Label label("title", "حکم");
  {
    LangSwitcher switcher(label, "Hokm");
    EXPECT_EQ(label.text, "Hokm");  // "farsi" defaults to false
    SetFarsi(true);
    EXPECT_EQ(label.text, "حکم");
  }
  EXPECT_EQ(ui::langEv.size(), 0u);
  SetFarsi(false);
  EXPECT_EQ(label.text, "حکم");
}

TEST_F(LanguageTest, TutorialPagesThroughAndIsStoredAsDoneOnce) {
  SetFarsi(true);
  Tutorial tutorial(scene(), {"یک", "دو", "سه"}, {"one", "two", "three"});
  tutorial.Open();
  EXPECT_EQ(tutorial.txtmatn, tutorial.txtmatnfa);
  EXPECT_FALSE(tutorial.txtmatnen->active);
  EXPECT_FALSE(tutorial.btnPrev->interactable);
  tutorial.Next();
  tutorial.Next();
  EXPECT_EQ(tutorial.txtmatn->text, "سه");
  EXPECT_EQ(tutorial.btnNext->label()->text, "شروع");
  tutorial.Prev();
  EXPECT_EQ(tutorial.btnNext->label()->text, "بعدی");
  tutorial.Prev();
  EXPECT_FALSE(tutorial.btnPrev->interactable);
  EXPECT_EQ(audio->effects.size(), 4u);  // every page turn clicks
  EXPECT_TRUE(ProtectedPrefs::Instance().GetBool("tutorial", true));
  for (int i = 0; i < 3; ++i) tutorial.Next();
  EXPECT_FALSE(tutorial.panel->active);
  EXPECT_FALSE(ProtectedPrefs::Instance().GetBool("tutorial", true));
}

class CameraTest : public FrontendTest {};

TEST_F(CameraTest, FitsTheWidthAndShakesBackToItsPlace) {
  ui::Camera camera;
  camera.viewport = {720, 1280};
  camera.position = {1, 2};
  CameraFix fix(camera, scene().owner(), 7.2f, true, rng);
  fix.Start();
  EXPECT_NEAR(camera.orthographicSize, 6.4f, 1e-4);
  EXPECT_NEAR(camera.viewport.x / camera.PixelsPerUnit(), 7.2f, 1e-4);
  fix.ShakeCamera();
  EXPECT_EQ(audio->effects, std::vector<int>{sound->impact});
  float farthest = 0;
  bool moved = false;
  for (int i = 0; i < 12; ++i) {
    Frame();
    moved |= !(camera.position == fix.firstPosition);
    farthest =
        std::max({farthest, std::fabs(camera.position.x - 1), std::fabs(camera.position.y - 2)});
  }
  EXPECT_TRUE(moved);
  EXPECT_LE(farthest, 0.15f + 1e-5f);
  EXPECT_EQ(camera.position, (ui::Vec2{1, 2}));
}

TEST_F(CameraTest, AvatarSlideshowCyclesEveryAvatarAndStops) {
  ui::Image image;
  AvatarAnimator animator(
      image,
      [] {
        return std::vector<std::string>{"a", "b", "c"};
      },
      scene().owner(), rng);
  animator.Play(true);
  std::set<std::string> seen{image.imageName};
  for (int i = 0; i < 3; ++i) {
    RunFor(0.2);
    seen.insert(image.imageName);
  }
  EXPECT_EQ(seen.size(), 3u);
  animator.Play(false);
  const std::string last = image.imageName;
  RunFor(1);
  EXPECT_EQ(image.imageName, last);
}

class UserDataTest : public FrontendTest {};

TEST_F(UserDataTest, ChangeCoinStoresTheBalanceAndShowsIt) {
  data->coin = 100;
  int shown = 0;
  data->onCoinChanged = [&](int coins) { shown = coins; };
  data->ChangeCoin(-250);  // no floor here: callers check first
  EXPECT_EQ(shown, -150);
  PlainPrefs reread(DataDir() / "prefs.json");
  EXPECT_EQ(reread.GetInt("coin"), -150);
}

TEST_F(UserDataTest, NamesAreLoadedWithoutQuotesAndTheFrameRateIsSet) {
  ASSERT_GE(data->allnames.size(), 3u);
  for (const auto& name : data->allnames) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('"'), std::string::npos);
  }
  EXPECT_EQ(ui::Display::Instance().targetFrameRate, 40);
}

}  // namespace
}  // namespace hokm::testing
