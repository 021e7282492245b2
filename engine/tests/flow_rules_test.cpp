/*
 * Plays whole matches between computer players and checks the rules from the outside, through
 * table events and the stored preferences. A hook is set before Start, then the clock runs and the
 * hook compares the table with values kept from earlier events: kCrownParticle announces the hakem
 * of a hand, kHeaderParticle its result. Outcomes that only some deals produce, such as kots and
 * ties, are counted over many seeds, and the test fails if none turned up.
 */
#include <gtest/gtest.h>

#include "engine/rules/hakem.h"
#include "engine/rules/scoring.h"
#include "engine/tests/flow_table_fixture.h"

namespace hokm {
namespace {
using flowtest::AllCardsOnce;
using flowtest::ComputerSettings;
using flowtest::FlowTable;

// Hand by hand: the hakem, the tricks and the points, checked against the scoring rules.
TEST(FlowRulesTest, HandsScoreWithKotsAndPassTheHakem) {
  int kots = 0, againstHakem = 0, passes = 0, stays = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    PlainPrefs prefs;
    FlowTable t(prefs, seed, ComputerSettings(7, static_cast<int>(seed % 3), false));
    GameManager& gm = *t.gm;
    // Carried from one hand to the next: the points after the last hand and the hakem its result
    // calls for. While expectedHakem is -1 there is nothing to compare, as the first hakem comes
    // from the search.
    int hakem = -1, points1 = 0, points2 = 0, expectedHakem = -1;
    t.view.onEvent = [&](TableEvent e, int arg) {
      if (e == TableEvent::kCrownParticle) {
        if (expectedHakem >= 0) {
          EXPECT_EQ(arg, expectedHakem) << seed;
        }
        hakem = arg;
        EXPECT_EQ(gm.table.team1GameScore, points1);
        EXPECT_EQ(gm.table.team2GameScore, points2);
      }
      if (e == TableEvent::kHeaderParticle) {
        EXPECT_TRUE(AllCardsOnce(gm)) << seed;
        const HandScore s = ScoreHand(gm.table.team1Score, gm.table.team2Score, hakem);
        EXPECT_EQ(arg, s.winningTeam);
        // The hand ends the moment a team has its 7th trick.
        EXPECT_EQ(std::max(gm.table.team1Score, gm.table.team2Score), 7);
        // The gains of both teams are added: going from 2-1 to 2-4 gives 0 + 3 = 3, which must be
        // the points of this hand.
        EXPECT_EQ(gm.table.team1GameScore - points1 + gm.table.team2GameScore - points2, s.points);
        kots += s.points >= 2;
        againstHakem += s.points == 3;
        points1 = gm.table.team1GameScore;
        points2 = gm.table.team2GameScore;
        expectedHakem = NextHakem(hakem, s.winningTeam);
        (expectedHakem == hakem ? stays : passes)++;
      }
    };
    t.Start();
    t.Finish();
    EXPECT_TRUE(gm.isGameEnded);
  }
  EXPECT_GT(kots, 0);
  EXPECT_GT(againstHakem, 0);
  EXPECT_GT(passes, 0);
  EXPECT_GT(stays, 0);
}

// The first hakem is the seat that receives the first ace dealt face up.
TEST(FlowRulesTest, HakemSearchStopsAtTheFirstAce) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    PlainPrefs prefs;
    FlowTable t(prefs, seed, ComputerSettings(3, 0, false));
    GameManager& gm = *t.gm;
    int shoves = 0;
    bool checked = false;
    struct Counting : flowtest::HookView {
      int* shoves;
      void PlayShoveSound() override { ++*shoves; }
    } view;
    view.shoves = &shoves;
    view.onEvent = [&](TableEvent e, int arg) {
      // The event comes again with later hands, whose deck and shove count no longer tell of the
      // search.
      if (e != TableEvent::kCrownParticle || checked) return;
      checked = true;
      ASSERT_GE(shoves, 1);
      // With 48 cards that are not aces, the first ace is at the latest the 49th card. The shove
      // sound counts the cards shown, so the ace lies at index shoves - 1.
      ASSERT_LE(shoves, 49);
      for (int i = 0; i + 1 < shoves; ++i) EXPECT_NE(gm.table.shuffeledCards[i].number, kAce);
      const Card& ace = gm.CardAt(gm.table.shuffeledCards[shoves - 1]);
      EXPECT_EQ(ace.number, kAce);
      const Pose& place = gm.layout.firstPlayerPlacePositionForHokm[arg];
      EXPECT_FLOAT_EQ(ace.pose.x, place.x);
      EXPECT_FLOAT_EQ(ace.pose.y, place.y);
    };
    gm.view = &view;
    t.Start();
    t.Finish();
    EXPECT_TRUE(checked);
  }
}

// Five hands can end 3-3: no winner, no loser, the losing screen.
TEST(FlowRulesTest, TiedMatchSetsNeitherOutcome) {
  // A 5-hand match at 3-1 has only 4 points played and goes on; a kot by the team behind then
  // makes it 3-3. The seeds run until three such ties are found, and the other matches check the
  // plain win and loss on the way.
  int ties = 0;
  for (uint64_t seed = 1; seed <= 200 && ties < 3; ++seed) {
    PlainPrefs prefs;
    TableSettings s = ComputerSettings(5, 2, false);
    s.farsi = seed % 2 == 0;
    FlowTable t(prefs, seed, s);
    t.Start();
    t.Finish();
    GameManager& gm = *t.gm;
    const auto& g = gm.state.gameover;
    ASSERT_TRUE(g.shown);
    EXPECT_FALSE(g.online);
    if (gm.table.team1GameScore == gm.table.team2GameScore) {
      ++ties;
      EXPECT_FALSE(gm.state.outcome.win);
      EXPECT_FALSE(gm.state.outcome.lose);
      EXPECT_FALSE(g.win);
      EXPECT_FALSE(g.wineff);
      EXPECT_EQ(g.txtstatus, s.farsi ? "باختید" : "Lose");
    } else {
      const bool win = gm.table.team1GameScore > gm.table.team2GameScore;
      EXPECT_EQ(gm.state.outcome.win, win);
      EXPECT_EQ(gm.state.outcome.lose, !win);
      EXPECT_EQ(g.wineff, win);
      EXPECT_EQ(g.txtstatus, win ? (s.farsi ? "بردید" : "Win") : (s.farsi ? "باختید" : "Lose"));
    }
  }
  EXPECT_GT(ties, 0);
}

// The trump-drawing mode of a hard player is stored with the card it led to.
TEST(FlowRulesTest, TrumpDrawingModeIsStoredWithThePlay) {
  int seen = 0;
  for (uint64_t seed = 1; seed <= 200 && seen < 3; ++seed) {
    PlainPrefs prefs;
    FlowTable t(prefs, seed, ComputerSettings(3, 2, false));
    GameManager& gm = *t.gm;
    t.Start();
    bool any = false;
    while (t.Step()) {
      // One stored flag stands for all the players, so it must be set when at least one of them is
      // in the mode.
      bool mode = false;
      for (const AI& ai : gm.ai) mode = mode || ai.hokmlazem;
      any = any || mode;
      // Whenever the stored trick is the one on the table, the stored mode is current too.
      if (!gm.isGameStarted || gm.isGameFinished || gm.table.fieldCards.size() > 3) continue;
      // The store may lag behind the table while a card is on its way; comparing then would set
      // the old mode against the new one.
      if (prefs.GetString("FieldCards") != DataBaseHandler::CardListText(gm.table.fieldCards))
        continue;
      EXPECT_EQ(prefs.GetInt("HokmLazem") == 1, mode) << seed;
    }
    // Adds at most one per match, so the loop ends after three matches in which the mode occurred.
    seen += any;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace hokm
