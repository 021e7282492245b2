// The game scene over a seeded match: screenshots at fixed points on phone and tablet shapes
// in both languages, and seat 0's cards picked up and dropped through pointer events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frontend/common_texts.h"
#include "frontend/desktop_client.h"
#include "frontend/game/game_scene.h"
#include "frontend/game/game_table.h"
#include "frontend/lang_switcher.h"
#include "frontend/tests/frontend_fixture.h"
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
