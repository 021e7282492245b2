// The game scene over a seeded match: screenshots at fixed points on phone and tablet shapes
// in both languages, and seat 0's cards picked up and dropped through pointer events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frontend/common_texts.h"
#include "frontend/desktop_client.h"
#include "frontend/game/game_scene.h"
#include "frontend/game/game_table.h"
#include "frontend/game/table_fit.h"
#include "frontend/game/table_panels.h"
#include "frontend/home/main_manager.h"
#include "frontend/lang_switcher.h"
#include "frontend/tests/frontend_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/pointer_router.h"

namespace hokm::testing {
namespace {

class GameSceneTest : public FrontendTest {
 protected:
  void Load(bool farsi) {
    RegisterCommonTexts();
    SetFarsi(farsi);
    RegisterGameScenes();
    ui::SceneManager::Instance().LoadNow("Game");
    ASSERT_NE(GameTable::Instance(), nullptr);
  }
  GameManager& gm() { return GameTable::Instance()->gm(); }
  // Frames until `done` holds; false when the match would not get there.
  bool RunUntil(const std::function<bool()>& done, double limit = 600) {
    for (double t = 0; t < limit; t += 1.0 / 60) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
};

struct Shot {
  int width, height;
  bool farsi;
};

enum class Moment { kDealt, kTrick, kMatchOver };

class GameScreenTest : public GameSceneTest,
                       public ::testing::WithParamInterface<std::tuple<Shot, Moment>> {};

TEST_P(GameScreenTest, LooksAsBefore) {
  const auto [shot, moment] = GetParam();
  ui::Viewport::Instance().Fit({float(shot.width), float(shot.height)});
  PrepareShotMatch(11);
  Load(shot.farsi);
  ui::OffscreenCanvas canvas(shot.width, shot.height);
  const char* name = "dealt";
  switch (moment) {
    case Moment::kDealt:
      ASSERT_TRUE(RunUntil([&] { return gm().isGameStarted; }));
      RunFor(0.5);
      break;
    case Moment::kTrick:
      name = "trick";
      ASSERT_TRUE(RunUntil([&] { return gm().table.fieldCards.size() == 3; }));
      RunFor(0.3);
      break;
    case Moment::kMatchOver:
      name = "gameover";
      ASSERT_TRUE(RunUntil([&] { return gm().state.gameover.shown; }, 2000));
      RunFor(1.0);
      break;
  }
  SDL_Surface* picture = canvas.RenderScreenAt(Now(), {0, 0, 0, 255});
  const std::string file = std::string(name) + "_" + std::to_string(shot.width) + "x" +
                           std::to_string(shot.height) + (shot.farsi ? "_fa" : "_en") + ".png";
  auto result = ui::CompareWithGolden(
      picture, std::filesystem::path(HOKM_FRONTEND_GOLDEN_DIR) / "game" / file);
  EXPECT_TRUE(result.ok) << result.message;
}

std::string ShotName(const ::testing::TestParamInfo<std::tuple<Shot, Moment>>& info) {
  const Shot s = std::get<0>(info.param);
  static const char* kMoments[] = {"Dealt", "Trick", "MatchOver"};
  return std::string(kMoments[static_cast<int>(std::get<1>(info.param))]) + "_" +
         std::to_string(s.width) + "x" + std::to_string(s.height) + (s.farsi ? "_fa" : "_en");
}

INSTANTIATE_TEST_SUITE_P(
    Phones, GameScreenTest,
    ::testing::Combine(::testing::Values(Shot{720, 1280, true}, Shot{720, 1280, false},
                                         Shot{1080, 2340, true}, Shot{1080, 2340, false},
                                         Shot{1200, 1600, true}, Shot{1200, 1600, false}),
                       ::testing::Values(Moment::kDealt, Moment::kTrick, Moment::kMatchOver)),
    ShotName);

// On phone shapes a side seat's full hand lies wholly between its profile card and, on the
// left, seat 0's card, so no name is hidden under cards (a tablet's shape has no such room).
TEST_F(GameSceneTest, OnPhonesTheSideHandsLeaveTheProfileCardsClear) {
  const ui::Vec2 phones[] = {{720, 1280}, {720, 1440}, {1080, 2340}, {1080, 2400}, {1440, 3120}};
  for (const ui::Vec2 shape : phones) {
    SCOPED_TRACE(std::to_string(int(shape.x)) + "x" + std::to_string(int(shape.y)));
    ui::Viewport::Instance().Fit(shape);
    Load(false);
    const TableSpots& spots = GameTable::Instance()->spots();
    const float handHalf =
        std::fabs(spots.layout.anotherhandCardsPosition[12][0].x) + kCardWidth / 2;
    const float cardHalf = 85 * kWorldPerCanvas;
    for (int seat : {1, 3}) {
      const float handY = spots.layout.firstPlayerHandPositionForHokm[seat].y;
      EXPECT_LT(handY + handHalf, spots.profiles[seat].y - cardHalf) << "seat " << seat;
    }
    EXPECT_GT(spots.layout.firstPlayerHandPositionForHokm[3].y - handHalf,
              spots.profiles[0].y + cardHalf);
  }
}

// Seat 0 played by hand through the pointer, as a person with a mouse or a finger.
class TableInputSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    GameLaunch& launch = GameLaunch::Next();
    launch = GameLaunch{};
    launch.seed = 21;
    launch.useSave = false;
    launch.settings.isGameWithSaras = false;
    Load(false);
    router = std::make_unique<ui::PointerRouter>(
        [] { return std::vector<ui::Node*>{&ui::SceneManager::Instance().active()->root()}; });
  }
  // A point of the card that no other card of the fan covers: near its upper left corner.
  ui::Vec2 GripOf(const Card& card) {
    return GameTable::Instance()->SpriteOf(card).WorldTransform().Apply({-0.55f, 0.8f});
  }
  ui::Vec2 TableMiddle() {
    return GameTable::Instance()->ToCanvas(GameTable::Instance()->spots().dropArea);
  }
  // Presses the card, drags it to the middle of the table in a few moves and lets go there.
  void DragToMiddle(const Card& card, bool* markerShown = nullptr) {
    ui::SceneManager::Instance().Layout();
    const ui::Vec2 from = GripOf(card), to = TableMiddle();
    router->Down(1, from);
    Frame();
    for (int i = 1; i <= 8; ++i) {
      router->Move(1, from + (to - from) * (i / 8.0f));
      Frame();
      if (markerShown && GameTable::Instance()->input().noPic) *markerShown = true;
    }
    router->Up(1, to);
    Frame();
  }
  // Waits for seat 0's turn, naming trump through the panel's first suit if seat 0 is hakem.
  bool WaitForOurTurn() {
    return RunUntil([&] {
      if (gm().state.hokmPanel) gm().HokmButton(0);
      return gm().CanPlay();
    });
  }
  std::unique_ptr<ui::PointerRouter> router;
};

TEST_F(TableInputSceneTest, AnIllegalCardSnapsBackAndALegalOneIsPlayed) {
  // Play legal cards until a turn comes where seat 0 must follow suit and holds another suit.
  for (int turn = 0; turn < 13; ++turn) {
    ASSERT_TRUE(WaitForOurTurn());
    const auto hand = gm().HandCards(0);
    const Card* illegal = nullptr;
    const Card* legal = nullptr;
    for (const Card* c : hand) (gm().CanPlaceCard(*c) ? legal : illegal) = c;
    ASSERT_NE(legal, nullptr);
    if (illegal) {
      const Pose before = illegal->pose;
      bool marker = false;
      DragToMiddle(*illegal, &marker);
      EXPECT_TRUE(marker) << "the not-allowed marker shows while the card is dragged";
      EXPECT_FALSE(GameTable::Instance()->input().noPic);
      EXPECT_GE(gm().IndexInHand(*illegal), 0) << "still in the hand";
      EXPECT_NEAR(illegal->pose.x, before.x, 1e-3);
      EXPECT_NEAR(illegal->pose.y, before.y, 1e-3);
      EXPECT_TRUE(gm().CanPlay()) << "the turn is still seat 0's";
      const size_t trick = gm().table.fieldCards.size();
      DragToMiddle(*legal);
      EXPECT_LT(gm().IndexInHand(*legal), 0);
      ASSERT_EQ(gm().table.fieldCards.size(), trick + 1);
      EXPECT_TRUE(gm().table.fieldCards.back().card == legal->Id());
      return;
    }
    const size_t handSize = hand.size();
    DragToMiddle(*legal);
    ASSERT_EQ(gm().table.players[0].cards.size(), handSize - 1) << "a legal card is played";
  }
  FAIL() << "no turn with a card of another suit came in this match";
}

// A window turned or resized in the middle of a hand: the hand in play is laid out again for
// the new shape at once, every card of seat 0 on screen and still in reach of the pointer.
TEST_F(TableInputSceneTest, AHandInPlayFollowsTheWindowsNewShape) {
  ASSERT_TRUE(WaitForOurTurn());
  for (ui::Vec2 pixels : {ui::Vec2{1200, 1600}, ui::Vec2{1080, 2340}}) {
    ui::Viewport::Instance().Fit(pixels);
    ui::SceneManager::Instance().Layout();
    Frame();
    const ui::Vec2 canvas = ui::Viewport::Instance().canvas();
    for (const Card* c : gm().HandCards(0)) {
      const ui::Vec2 grip = GripOf(*c);
      EXPECT_GT(grip.x, 0);
      EXPECT_LT(grip.x, canvas.x);
      EXPECT_GT(grip.y, canvas.y * 0.6f) << "the hand stays at the bottom";
      EXPECT_LT(grip.y, canvas.y);
    }
  }
  const size_t before = gm().table.players[0].cards.size();
  for (Card* c : gm().HandCards(0))
    if (gm().CanPlaceCard(*c)) {
      DragToMiddle(*c);
      break;
    }
  EXPECT_EQ(gm().table.players[0].cards.size(), before - 1);
}

TEST_F(TableInputSceneTest, ASecondFingerCancelsTheDragAndACardDroppedOffTheTableReturns) {
  ASSERT_TRUE(WaitForOurTurn());
  const auto hand = gm().HandCards(0);
  ASSERT_GE(hand.size(), 2u);
  Card& first = *hand.front();
  Card& second = *hand.back();
  const Pose before = first.pose;
  const ui::Vec2 from = GripOf(first);
  router->Down(1, from);
  router->Move(1, from + ui::Vec2{0, -200});
  Frame();
  ASSERT_TRUE(GameTable::Instance()->input().isInDragging);
  router->Down(2, GripOf(second));
  Frame();
  EXPECT_FALSE(GameTable::Instance()->input().isInDragging);
  EXPECT_NEAR(first.pose.x, before.x, 1e-3);
  router->Up(2, GripOf(second));
  router->Up(1, from + ui::Vec2{0, -200});
  Frame();
  EXPECT_EQ(gm().table.players[0].cards.size(), hand.size()) << "nothing was played";
  // Let go outside the drop area: the card goes back.
  const ui::Vec2 grip = GripOf(first);
  router->Down(1, grip);
  router->Move(1, grip + ui::Vec2{0, 40});
  router->Move(1, grip + ui::Vec2{0, 60});
  router->Up(1, grip + ui::Vec2{0, 60});
  Frame();
  EXPECT_GE(gm().IndexInHand(first), 0);
  EXPECT_NEAR(first.pose.y, before.y, 1e-3);
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

// The centre, in canvas units, of the active button whose label shows `key`.
ui::Vec2 ButtonWithKey(ui::Node& node, const std::string& key) {
  if (!node.IsActiveInTree()) return {};
  if (auto* button = dynamic_cast<ui::Button*>(&node); button && button->label()->key() == key)
    return button->WorldTransform().Apply({0, 0});
  for (const auto& child : node.children())
    if (ui::Vec2 at = ButtonWithKey(*child, key); at.x != 0 || at.y != 0) return at;
  return {};
}

// A new player's evening: a match started from the home menu, played with the pointer,
// left through the back panel halfway, resumed from the menu and played to its end.
class WholeMatchTest : public TableInputSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    RegisterCommonTexts();
    SetFarsi(GetFarsi());
    RegisterGameScenes();
    PlainPrefs::Instance().SetString("name", "Sara");
    ui::SceneManager::Instance().LoadNow("Home");
    router = std::make_unique<ui::PointerRouter>(
        [] { return std::vector<ui::Node*>{&ui::SceneManager::Instance().active()->root()}; });
  }
  virtual bool GetFarsi() const { return false; }
  void Tap(const std::string& key) {
    RunFor(0.5);  // past the fader, which takes the touches while it covers the screen
    ui::SceneManager::Instance().Layout();
    const ui::Vec2 at = ButtonWithKey(ui::SceneManager::Instance().active()->root(), key);
    ASSERT_TRUE(at.x != 0 || at.y != 0) << "no button " << key;
    router->Down(1, at);
    router->Up(1, at);
    Frame();
  }
  bool InGame() const {
    return ui::SceneManager::Instance().active()->name() == "Game" && GameTable::Instance();
  }
  // Plays seat 0's turns (trump by the panel's first suit button) until `done`.
  bool PlayUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200000; ++i) {
      if (done()) return true;
      GameManager& g = gm();
      if (g.state.hokmPanel) {
        // The panel's first suit button, tapped.
        RunFor(0.3);
        ui::SceneManager::Instance().Layout();
        ui::Node* panel = ui::SceneManager::Instance().active()->root().FindChild("hokmPanel");
        ui::Node* suit = panel ? panel->FindChild("suit") : nullptr;
        if (!suit) return false;
        const ui::Vec2 at = suit->WorldTransform().Apply({0, 0});
        router->Down(1, at);
        router->Up(1, at);
      } else if (g.CanPlay()) {
        for (Card* c : g.HandCards(0))
          if (g.CanPlaceCard(*c)) {
            const size_t before = g.table.players[0].cards.size();
            DragToMiddle(*c);
            if (g.table.players[0].cards.size() != before - 1) return false;
            break;
          }
      }
      Frame();
    }
    return done();
  }
};

TEST_F(WholeMatchTest, PlayedWithThePointerLeftAndResumedToItsEnd) {
  Tap("menu.play");
  Tap("menu.level0");
  Tap("menu.without_saras");
  RunFor(1.0);
  ASSERT_EQ(ui::SceneManager::Instance().active()->name(), "Game");
  ASSERT_TRUE(InGame());
  ASSERT_TRUE(PlayUntil([&] { return gm().table.team1Score + gm().table.team2Score >= 3; }));
  ASSERT_TRUE(RunUntil([&] { return gm().CanPlay(); }));
  // Leave through the back panel: the back key opens it, "Yes" goes home at once.
  ui::BackStack::Instance().Back();
  Frame();
  ASSERT_TRUE(gm().state.backPanel);
  const auto handBefore = gm().table.players[0].cards;
  Tap("game.yes");
  RunFor(0.5);
  ASSERT_EQ(ui::SceneManager::Instance().active()->name(), "Home");
  Tap("menu.ok");  // the result panel: leaving counts as a loss
  Tap("menu.play");
  Tap("menu.resume");
  RunFor(2.0);
  ASSERT_TRUE(InGame());
  ASSERT_TRUE(RunUntil([&] { return gm().isGameStarted; }));
  EXPECT_EQ(gm().table.players[0].cards.size(), handBefore.size());
  ASSERT_TRUE(PlayUntil([&] { return gm().state.gameover.shown; }));
  RunFor(1.0);
  Tap("game.home");
  RunFor(1.0);
  EXPECT_EQ(ui::SceneManager::Instance().active()->name(), "Home");
  if (MainManager::Instance()->resultPanel->shown()) Tap("menu.ok");
  Tap("menu.play");
  EXPECT_FALSE(ButtonWithKey(ui::SceneManager::Instance().active()->root(), "menu.resume").x != 0)
      << "a finished match is not offered for resuming";
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

enum class PanelCase { kTrumpWithSaras, kTrumpSuitsOnly, kBack, kRate, kVideoLose, kHistory };
struct PanelShot {
  PanelCase which;
  bool farsi;
  const char* name;
};

// Each panel over the table of a seeded match, at the size of a common phone.
class PanelScreenTest : public GameSceneTest, public ::testing::WithParamInterface<PanelShot> {};

TEST_P(PanelScreenTest, LooksAsBefore) {
  const PanelShot p = GetParam();
  if (p.which == PanelCase::kTrumpWithSaras || p.which == PanelCase::kTrumpSuitsOnly) {
    // The first seed whose hakem search makes seat 0 the hakem: the panel as the flow opens it.
    for (uint64_t seed = 1;; ++seed) {
      ASSERT_LT(seed, 40u);
      GameLaunch& launch = GameLaunch::Next();
      launch = GameLaunch{};
      launch.seed = seed;
      launch.useSave = false;
      launch.settings.isGameWithSaras = p.which == PanelCase::kTrumpWithSaras;
      Load(p.farsi);
      ASSERT_TRUE(RunUntil([&] { return gm().state.hokmPanel || gm().table.TrumpChosen(); }));
      if (gm().state.hokmPanel) break;
    }
  } else {
    PrepareShotMatch(11);
    Load(p.farsi);
    ASSERT_TRUE(RunUntil([&] { return gm().state.history.size() == 1; }, 2000));
    ASSERT_TRUE(RunUntil([&] { return !gm().state.resultShown; }));
    RunFor(1.0);
  }
  switch (p.which) {
    case PanelCase::kTrumpWithSaras:
    case PanelCase::kTrumpSuitsOnly:
      break;
    case PanelCase::kBack:
      ui::BackStack::Instance().Back();
      break;
    case PanelCase::kRate:
      gm().EnableRatePanel();
      break;
    case PanelCase::kVideoLose:
      gm().EnableLoseShowVideoPanel();
      break;
    case PanelCase::kHistory:
      GameTable::Instance()->panels().ShowHistory();
      break;
  }
  ui::OffscreenCanvas canvas(720, 1280);
  SDL_Surface* picture = canvas.RenderScreenAt(Now() + 0.4, {0, 0, 0, 255});
  auto result = ui::CompareWithGolden(picture, std::filesystem::path(HOKM_FRONTEND_GOLDEN_DIR) /
                                                   "game" / (std::string(p.name) + ".png"));
  EXPECT_TRUE(result.ok) << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelScreenTest,
    ::testing::Values(PanelShot{PanelCase::kTrumpWithSaras, true, "panel_trump_saras_fa"},
                      PanelShot{PanelCase::kTrumpWithSaras, false, "panel_trump_saras_en"},
                      PanelShot{PanelCase::kTrumpSuitsOnly, false, "panel_trump_en"},
                      PanelShot{PanelCase::kBack, true, "panel_back_fa"},
                      PanelShot{PanelCase::kRate, false, "panel_rate_en"},
                      PanelShot{PanelCase::kVideoLose, true, "panel_video_lose_fa"},
                      PanelShot{PanelCase::kHistory, true, "panel_history_fa"},
                      PanelShot{PanelCase::kHistory, false, "panel_history_en"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hokm::testing
