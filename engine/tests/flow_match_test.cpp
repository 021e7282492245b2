#include <gtest/gtest.h>

#include <memory>

#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"

namespace hokm {
namespace {

// A headless table on its own virtual clock, with computer players in all four seats.
struct HeadlessTable {
  Scheduler scheduler;
  Random rng;
  PlainPrefs prefs;
  DataBaseHandler db{prefs};
  std::unique_ptr<GameManager> gm;

  explicit HeadlessTable(uint64_t seed, TableSettings settings = {}) : rng(seed) {
    settings.seat0Computer = true;
    gm = std::make_unique<GameManager>(scheduler, rng, settings, &db, nullptr, &prefs);
  }
  void Play() {
    gm->StartScene();
    scheduler.RunUntilIdle();
  }
};

TEST(FlowMatchTest, WholeMatchesEndOnThePointsPlayed) {
  for (int dast : {3, 5, 7}) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      TableSettings s;
      s.dastCount = dast;
      s.gameDifficulty = static_cast<int>(seed % 3);
      s.isGameWithSaras = seed % 2 == 0;
      HeadlessTable t(seed, s);
      t.Play();
      GameManager& gm = *t.gm;
      ASSERT_TRUE(gm.isGameEnded) << seed;
      const int total = gm.table.team1GameScore + gm.table.team2GameScore;
      EXPECT_GE(total, dast);
      EXPECT_LT(total, dast + 3);
      EXPECT_EQ(gm.state.outcome.win, gm.table.team1GameScore > gm.table.team2GameScore);
      EXPECT_EQ(gm.state.outcome.lose, gm.table.team1GameScore < gm.table.team2GameScore);
      EXPECT_TRUE(gm.state.gameover.shown);
      EXPECT_EQ(gm.state.gameover.txtscore,
                GameManager::ScoreText(gm.table.team1GameScore, gm.table.team2GameScore));
      EXPECT_EQ(static_cast<int>(gm.state.history.size()), gm.stats.hands - 1);
      // Kots end a match before all its hands are played.
      EXPECT_LE(gm.stats.hands, dast);
      if (gm.stats.hands < dast) {
        EXPECT_GT(gm.stats.kots, 0);
      }
      EXPECT_FALSE(t.db.HasResumeFlag());
      EXPECT_EQ(t.scheduler.RoutineCount(), 0u);
    }
  }
}

// The background and the screen's keep-awake come with the table's creation, the speed of
// the card moves with the scene's start (robot and online games ignore the fast choice).
TEST(FlowMatchTest, BackgroundAtCreationAndSpeedAtSceneStart) {
  const struct {
    bool online, robot, fast;
    float speed;
  } rows[] = {{false, false, false, 0.55f},
              {false, false, true, 0.3f},
              {true, true, true, 0.55f},
              {true, false, true, 0.55f}};
  for (const auto& r : rows) {
    TableSettings s;
    s.isOnline = r.online;
    s.isRobot = r.robot;
    s.isFast = r.fast;
    s.currentField = 2;
    HeadlessTable t(1, s);
    EXPECT_EQ(GameManager::Instance(), t.gm.get());
    EXPECT_EQ(t.gm->state.fieldIndex, 2);
    EXPECT_TRUE(t.gm->state.keepAwake);
    EXPECT_FLOAT_EQ(t.gm->speedmultiplier, 1.0f);
    t.gm->StartScene();
    EXPECT_FLOAT_EQ(t.gm->speedmultiplier, r.speed) << r.online << r.robot << r.fast;
  }
}

TEST(FlowMatchTest, BannerAdIsShownAtStartAndHiddenAtTheEnd) {
  struct Ads : AdService {
    bool IsBannerLoaded() const override { return true; }
    void ShowBanner() override { ++shows; }
    void HideBanner() override { ++hides; }
    int shows = 0, hides = 0;
  } ads;
  HeadlessTable t(2);
  t.gm->ads = &ads;
  t.Play();
  EXPECT_EQ(ads.shows, 2);
  EXPECT_EQ(ads.hides, 1);
  EXPECT_TRUE(t.gm->state.bannerAdRoom);
}

// A table that is drawn moves its cards frame by frame; it must play the very same match as a
// headless one, in the same time (less what rounding each wait up to whole frames adds).
TEST(FlowMatchTest, DrawnAndHeadlessTablesPlayTheSameMatch) {
  struct Drawn : TableView {
    bool DrawsCards() const override { return true; }
  } drawn;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    TableSettings s;
    s.isGameWithSaras = true;
    HeadlessTable a(seed, s), b(seed, s);
    b.gm->view = &drawn;
    a.Play();
    b.gm->StartScene();
    // Frames of 1/60 s, as the game runs them.
    while (b.scheduler.NextWakeupDelay() && b.scheduler.time() < 3600)
      b.scheduler.Advance(1.0 / 60);
    ASSERT_TRUE(b.gm->isGameEnded) << seed;
    EXPECT_EQ(a.gm->table.team1GameScore, b.gm->table.team1GameScore) << seed;
    EXPECT_EQ(a.gm->table.team2GameScore, b.gm->table.team2GameScore) << seed;
    EXPECT_EQ(a.gm->stats.tricks, b.gm->stats.tricks) << seed;
    EXPECT_GE(b.scheduler.time(), a.scheduler.time()) << seed;
    EXPECT_LT(b.scheduler.time(), a.scheduler.time() * 1.08) << seed;
  }
}

}  // namespace
}  // namespace hokm
