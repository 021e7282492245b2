#include <gtest/gtest.h>

#include "engine/tests/flow_table_fixture.h"

namespace hokm {
namespace {
using flowtest::AllCardsOnce;
using flowtest::FlowTable;

// Seat 0 is played through the same entry the drag layer uses.
struct HumanTable : ::testing::Test {
  PlainPrefs prefs;
  std::unique_ptr<FlowTable> t;

  void Open(TableSettings s, uint64_t seed) {
    t = std::make_unique<FlowTable>(prefs, seed, s);
    t->Start();
  }
  GameManager& gm() { return *t->gm; }
  // Runs the clock until seat 0 must act (or the match is over), at most `seconds`.
  bool RunUntilSeat0(double seconds = 600) {
    const double end = t->scheduler.time() + seconds;
    while (t->scheduler.time() < end) {
      if (gm().isGameEnded) return false;
      if (gm().CanPlay() || gm().state.hokmPanel) return true;
      if (!t->Step()) return false;
    }
    return false;
  }
  Card* FirstCard(bool legal) {
    for (CardId id : gm().table.players[0].cards)
      if (gm().CanPlaceCard(gm().CardAt(id)) == legal) return &gm().CardAt(id);
    return nullptr;
  }
};

TEST_F(HumanTable, PlaysAWholeMatchThroughDrops) {
  TableSettings s;
  s.dastCount = 3;
  s.isGameWithSaras = true;
  int plays = 0, panels = 0, refused = 0;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Open(s, seed);
    while (RunUntilSeat0()) {
      if (gm().state.hokmPanel) {
        ++panels;
        // The panel waits for ever offline; choices it does not offer are ignored.
        t->scheduler.RunUntilIdle(100);
        ASSERT_TRUE(gm().state.hokmPanel);
        EXPECT_EQ(gm().hokmTimer.IsRunning(), false);
        gm().HokmButton(7);
        gm().HokmButton(-1);
        EXPECT_FALSE(gm().table.TrumpChosen());
        gm().HokmButton(5);
        t->Step();
        EXPECT_EQ(gm().table.gameType, GameType::naras);
        EXPECT_EQ(gm().table.hokm, CardType::None);
        gm().HokmButton(0);  // the panel is closed: a late tap changes nothing
        t->Step();
        EXPECT_EQ(gm().table.gameType, GameType::naras);
        continue;
      }
      if (Card* illegal = FirstCard(false)) {
        const size_t before = gm().table.players[0].cards.size();
        gm().DropCard(*illegal);
        EXPECT_EQ(gm().table.players[0].cards.size(), before);
        ++refused;
      }
      Card* card = FirstCard(true);
      ASSERT_NE(card, nullptr);
      gm().DropCard(*card);
      EXPECT_FALSE(gm().CanPlay());  // locked from the drop on
      EXPECT_FALSE(gm().CanDrag(*card));
      EXPECT_EQ(gm().table.fieldCards.back().card, card->Id());
      if (Card* another = FirstCard(true)) {
        gm().DropCard(*another);  // a second drop is refused
        EXPECT_EQ(gm().table.fieldCards.back().card, card->Id());
      }
      EXPECT_TRUE(AllCardsOnce(gm()));
      ++plays;
    }
    EXPECT_TRUE(gm().isGameEnded);
  }
  EXPECT_GT(plays, 10);
  EXPECT_GT(panels, 0);
  EXPECT_GT(refused, 0);
}

// Once a hand is over no card of seat 0 may enter the trick, not in the pause before the
// next deal nor behind the end-of-match screen, even when seat 0 played the hand's last card.
TEST_F(HumanTable, NoPlayAfterTheHandIsOver) {
  int lastCardsBySeat0 = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Open(TableSettings{}, seed);
    bool wasFinished = false;
    auto tryDrop = [&] {
      EXPECT_FALSE(gm().CanPlay()) << seed;
      const size_t trick = gm().table.fieldCards.size();
      if (!gm().table.players[0].cards.empty())
        gm().DropCard(gm().CardAt(gm().table.players[0].cards[0]));
      EXPECT_EQ(gm().table.fieldCards.size(), trick) << seed;
    };
    while (!gm().isGameEnded && t->Step()) {
      if (gm().state.hokmPanel) gm().HokmButton(1);
      if (gm().isGameFinished) {
        if (!wasFinished && gm().table.fieldCards.size() == 4)
          lastCardsBySeat0 += gm().table.fieldCards.back().seat == 0;
        tryDrop();
      } else if (gm().CanPlay()) {
        for (CardId c : gm().table.players[0].cards)
          if (gm().CanPlaceCard(gm().CardAt(c))) {
            gm().DropCard(gm().CardAt(c));
            break;
          }
      }
      wasFinished = gm().isGameFinished;
    }
    ASSERT_TRUE(gm().isGameEnded) << seed;
    tryDrop();
    t->Finish();
    EXPECT_EQ(t->scheduler.RoutineCount(), 0u) << seed;
  }
  EXPECT_GT(lastCardsBySeat0, 0);
}

// The end-of-match screen shown in the middle of a hand ends seat 0's turn as well.
TEST_F(HumanTable, EndScreenMidHandTakesTheTurn) {
  Open(TableSettings{}, 9);
  while (RunUntilSeat0() && !gm().CanPlay()) gm().HokmButton(0);
  ASSERT_TRUE(gm().CanPlay());
  gm().ShowGameover(GameManager::ScoreText(0, 0), false, true);
  EXPECT_FALSE(gm().CanPlay());
  const size_t hand = gm().table.players[0].cards.size();
  gm().DropCard(gm().CardAt(gm().table.players[0].cards[0]));
  EXPECT_EQ(gm().table.players[0].cards.size(), hand);
}

TEST_F(HumanTable, LeavingKeepsTheSaveAndCountsALoss) {
  Open(TableSettings{}, 9);
  ASSERT_TRUE(RunUntilSeat0());
  while (!gm().CanPlay()) {
    gm().HokmButton(0);
    RunUntilSeat0();
  }
  ASSERT_EQ(prefs.GetInt("hasResume"), 1);
  gm().EnableBackPanel();
  EXPECT_TRUE(gm().state.backPanel);
  gm().BackPanelOK();
  EXPECT_TRUE(gm().state.outcome.lose);
  EXPECT_EQ(gm().state.sceneRequested, "Home");
  EXPECT_EQ(t->scheduler.RoutineCount(), 0u);
  EXPECT_FALSE(t->scheduler.NextWakeupDelay());
  EXPECT_TRUE(t->db.HasResume());
}

TEST_F(HumanTable, RatingIsStored) {
  Open(TableSettings{}, 1);
  gm().EnableRatePanel();
  gm().RateSkip();
  EXPECT_FALSE(prefs.HasKey("rate"));
  gm().RateOk();
  EXPECT_EQ(prefs.GetInt("rate"), 1);
  EXPECT_EQ(gm().state.sceneRequested, "Home");
}

// A robot game: an idle player's turns and trump run out and are played for him, and the
// match ends on the lead in points.
TEST_F(HumanTable, RobotGameRunsOnTimeOuts) {
  TableSettings s;
  s.isOnline = s.isRobot = true;
  s.currdast = 2;
  s.currcoinprize = 300;
  s.anotheename = "رقیب";
  s.isFast = true;  // ignored: robot games keep the normal speed
  prefs.SetInt("hasResume", 1);
  Open(s, 3);
  int prizes = -1;
  t->view.onEvent = [&](TableEvent e, int arg) {
    if (e == TableEvent::kAskPrize) prizes = arg;
  };
  t->Finish();
  GameManager& g = gm();
  ASSERT_TRUE(g.isGameEnded);
  EXPECT_FLOAT_EQ(g.speedmultiplier, 0.55f);
  EXPECT_EQ(prefs.GetInt("hasResume"), 0);
  EXPECT_EQ(g.state.profiles[1].txtname, "رقیب");
  EXPECT_GE(std::abs(g.table.team1GameScore - g.table.team2GameScore), 2);
  EXPECT_TRUE(g.state.gameover.online);
  EXPECT_TRUE(g.state.gameover.winprizePanel);
  const bool win = g.table.team1GameScore > g.table.team2GameScore;
  EXPECT_EQ(g.state.gameover.txtcoinprize, win ? "+300" : "+0");
  EXPECT_EQ(prizes, win ? 300 : 0);
}

}  // namespace
}  // namespace hokm
