#include <algorithm>
#include <cmath>

#include "frontend/avatar_animator.h"
#include "frontend/camera_fix.h"
#include "frontend/fade_manager.h"
#include "frontend/lang_switcher.h"
#include "frontend/msg_box.h"
#include "frontend/swipe_input.h"
#include "frontend/tests/frontend_fixture.h"
#include "frontend/tutorial.h"
#include "platform/ui/back_stack.h"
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
        SwipeCase{"DiagonalTieIsVertical", {100, 100}, {400, 400}, 0.2, &SwipeInput::swipedDown},
        SwipeCase{"DiagonalTieUpAndLeft", {400, 400}, {100, 100}, 0.2, &SwipeInput::swipedUp},
        SwipeCase{"JustLongAndQuickEnough", {100, 500}, {270, 500}, 0.5, &SwipeInput::swipedRight}),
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

// A "Home" scene with a fader, and a "Game" scene that counts its loads.
class FadeTest : public FrontendTest {
 protected:
  FadeManager* LoadHome() {
    auto& scenes = ui::SceneManager::Instance();
    scenes.Register("Home", [](ui::Scene& s) { s.Add<FadeManager>(s); });
    scenes.Register("Game", [this](ui::Scene&) { ++loads; });
    scenes.LoadNow("Home");
    return FadeManager::Instance();
  }
  int loads = 0;
};

TEST_F(FadeTest, FadeToSceneDuringTheFadeInWaitsForItThenReachesBlackBeforeLoading) {
  FadeManager* fader = LoadHome();
  // 30 Hz frames, far from the fixed 0.02 s step, so the two kinds of step tell apart.
  auto frame = [&] {
    Scheduler::Instance().Advance(1.0 / 30);
    return fader->screen->alpha;  // the load waits for the end of the frame
  };
  float alpha = frame();
  fader->FadeToScene("Game");
  EXPECT_EQ(alpha, 1);  // the first frame is skipped
  int fadeInFrames = 0, fadeOutFrames = 0;
  while (fader->isInFadeIn && fadeInFrames++ < 100) alpha = frame();
  EXPECT_EQ(alpha, 0);  // the fade-in ran to its end first
  while (loads == 0 && fadeOutFrames++ < 100) {
    alpha = frame();
    ui::SceneManager::Instance().ApplyPending();
  }
  ASSERT_EQ(loads, 1);
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(fadeInFrames, 13);  // 0.25 s in fixed 0.02 s steps, whatever the frame time
  EXPECT_EQ(fadeOutFrames, 8);  // 0.25 s of 1/30 s frames
}

TEST_F(FadeTest, AnUnknownSceneIsRefusedInsteadOfFadingToBlack) {
  FadeManager* fader = LoadHome();
  RunFor(1);
  LogCapture log;
  fader->FadeToScene("Nowhere");
  RunFor(1);
  EXPECT_FALSE(fader->overlay()->active);
  EXPECT_FALSE(fader->isInFadeOut);
  EXPECT_TRUE(log.Contains("Unknown scene: Nowhere"));
}

TEST_F(FadeTest, ARemovedFaderStopsStepping) {
  FadeManager* fader = LoadHome();
  RunFor(1);
  fader->FadeToScene("Game");
  scene().Remove(fader);
  RunFor(1);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(ui::SceneManager::Instance().pendingScene(), "");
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

TEST_F(MsgBoxTest, SlidesAndFadesOnItsTimelineWhileTheGameIsPaused) {
  // What the box looks like a given time after Show (open) or closeMe (close); the content
  // rests at y 0 and waits at y 1000, below the screen.
  struct Sample {
    bool closing;
    double at;
    float yMin, yMax, alpha;
    bool active;
  };
  const Sample samples[] = {
      {false, 0.0, 1000, 1000, 0, true},    // placed away at once, background cleared
      {false, 0.25, 20, 60, 0, true},       // ease-out: most of the way at half time
      {false, 0.49, 0.5, 5, 0, true},       // not there before 0.01 s + 0.5 s
      {false, 0.52, 0, 0, 0.053f, true},    // background fade starts at 0.5 s...
      {false, 0.65, 0, 0, 0.4f, true},      // ...and is linear...
      {false, 0.85, 0, 0, 0.8f, true},      // ...up to 0.8 after 0.3 s
      {true, 0.0, 0, 0, 0, true},           // background gone at once
      {true, 0.25, 15, 50, 0, true},        // ease-in: little of the way at half time
      {true, 0.52, 1000, 1000, 0, true},    // away after 0.5 s...
      {true, 0.78, 1000, 1000, 0, true},    // ...still switched on...
      {true, 0.82, 1000, 1000, 0, false}};  // ...until 0.8 s
  Scheduler::Instance().SetTimeScale(0);
  ui::Node* background = box->root()->FindChild("background");
  for (bool closing : {false, true}) {
    closing ? box->closeMe() : box->Show("paused");
    int frames = 0;
    for (const Sample& s : samples) {
      if (s.closing != closing) continue;
      while (frames < static_cast<int>(s.at * 100 + 0.5)) {
        Scheduler::Instance().Advance(0.01);
        ++frames;
      }
      SCOPED_TRACE(std::string(closing ? "close" : "open") + " at " + std::to_string(s.at));
      EXPECT_GE(content()->position.y, s.yMin - 1e-3f);
      EXPECT_LE(content()->position.y, s.yMax + 1e-3f);
      EXPECT_NEAR(background->alpha, s.alpha, 0.01f);
      EXPECT_EQ(box->root()->active, s.active);
    }
  }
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

// The back key closes the open box first, then reaches the screen's own entry; a box for one
// message that is gone leaves nothing behind on the stack.
TEST_F(MsgBoxTest, BackKeyClosesTheOpenBoxBeforeTheScreenHearsIt) {
  int screenBacks = 0;
  ui::BackStack::Instance().Push([&] { ++screenBacks; }, scene().owner());
  box->Show("first");
  auto* once = scene().Add<MsgBox>(scene(), true);
  once->Show("second");
  EXPECT_TRUE(ui::BackStack::Instance().Back());  // the newest box, destroyed
  EXPECT_TRUE(once->root()->destroyed());
  RunFor(0.1);
  EXPECT_TRUE(ui::BackStack::Instance().Back());  // the first box slides away
  RunFor(1);
  EXPECT_FALSE(box->root()->active);
  EXPECT_EQ(screenBacks, 0);
  ui::BackStack::Instance().Back();
  EXPECT_EQ(screenBacks, 1);
  box->Show("again");
  box->close();  // hidden at once: off the stack too
  ui::BackStack::Instance().Back();
  EXPECT_EQ(screenBacks, 2);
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
  struct Case {
    bool farsi;
    const char *last, *start, *next;
  };
  for (const Case& c : {Case{true, "سه", "شروع", "بعدی"}, Case{false, "three", "Start", "Next"}}) {
    SCOPED_TRACE(c.farsi ? "farsi" : "english");
    ProtectedPrefs::Instance().DeleteKey("tutorial");
    audio->effects.clear();
    SetFarsi(c.farsi);
    Tutorial tutorial(scene(), {"یک", "دو", "سه"}, {"one", "two", "three"});
    tutorial.Open();
    EXPECT_EQ(tutorial.txtmatn, c.farsi ? tutorial.txtmatnfa : tutorial.txtmatnen);
    EXPECT_FALSE((c.farsi ? tutorial.txtmatnen : tutorial.txtmatnfa)->active);
    EXPECT_FALSE(tutorial.btnPrev->interactable);
    tutorial.Next();
    tutorial.Next();
    EXPECT_EQ(tutorial.txtmatn->text, c.last);
    EXPECT_EQ(tutorial.btnNext->label()->text, c.start);
    tutorial.Prev();
    EXPECT_EQ(tutorial.btnNext->label()->text, c.next);
    tutorial.Prev();
    EXPECT_FALSE(tutorial.btnPrev->interactable);
    EXPECT_EQ(audio->effects.size(), 4u);  // every page turn clicks
    EXPECT_TRUE(ProtectedPrefs::Instance().GetBool("tutorial", true));
    for (int i = 0; i < 3; ++i) tutorial.Next();
    EXPECT_FALSE(tutorial.panel->active);
    EXPECT_FALSE(ProtectedPrefs::Instance().GetBool("tutorial", true));
  }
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
  // 100 Hz frames: each 0.015 s wait spans two of them, so ten moves take 20 frames.
  std::vector<ui::Vec2> moves{camera.position};
  float farthest = 0;
  int frames = 0;
  while (!(camera.position == fix.firstPosition) && frames++ < 100) {
    farthest =
        std::max({farthest, std::fabs(camera.position.x - 1), std::fabs(camera.position.y - 2)});
    Scheduler::Instance().Advance(0.01);
    if (!(camera.position == moves.back())) moves.push_back(camera.position);
  }
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(moves.size(), 11u);  // ten offsets, then the recorded position
  EXPECT_GT(farthest, 0);
  EXPECT_LE(farthest, 0.15f + 1e-5f);
  EXPECT_EQ(camera.position, (ui::Vec2{1, 2}));
}

TEST_F(CameraTest, AvatarSlideshowCyclesAShuffledCopyAndStops) {
  const std::vector<std::string> catalogue{"a", "b", "c", "d", "e"};
  ui::Image image;
  AvatarAnimator animator(
      image, [&] { return catalogue; }, scene().owner(), rng);
  animator.Play(true);
  EXPECT_NE(animator.ava, catalogue);  // with this seed the copy comes out in a new order
  EXPECT_TRUE(std::is_permutation(animator.ava.begin(), animator.ava.end(), catalogue.begin()));
  // 100 Hz frames: a new image every 20 of them, wrapping after the last.
  std::vector<std::string> shown{image.imageName};
  for (int frame = 1; frame <= 140; ++frame) {
    Scheduler::Instance().Advance(0.01);
    if (image.imageName != shown.back()) {
      EXPECT_EQ(frame % 20, 0) << image.imageName;
      shown.push_back(image.imageName);
    }
  }
  std::vector<std::string> expected;
  for (size_t i = 0; i < 8; ++i) expected.push_back(animator.ava[i % animator.ava.size()]);
  EXPECT_EQ(shown, expected);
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

TEST_F(UserDataTest, NamesAreLoadedWithoutQuotesAndTheDisplayIsSetAtWake) {
  ui::Display::Instance() = ui::Display{};
  ui::SceneManager::ResetInstance();  // drops the session data, so it wakes again
  UserData& fresh = UserData::Create();
  ASSERT_GE(fresh.allnames.size(), 3u);
  for (const auto& name : fresh.allnames) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('"'), std::string::npos);
  }
  EXPECT_EQ(ui::Display::Instance().targetFrameRate, 40);
  EXPECT_TRUE(ui::Display::Instance().keepScreenOn);
}

}  // namespace
}  // namespace hokm::testing
