/*
 * Checks the points of a hand, the next hakem and the end of a match on plain numbers, without a
 * table or a clock. Seats 0 and 2 are team 1, seats 1 and 3 team 2.
 */
#include <gtest/gtest.h>

#include "engine/rules/hakem.h"
#include "engine/rules/scoring.h"
#include "engine/table/table_settings.h"

namespace hokm {
namespace {

// A kot needs a loser without a trick: 7-0 gives 2 points with hakem 0 but 3 with hakem 1, while
// 7-1 gives 1.
TEST(ScoringTest, KotBonuses) {
  const struct {
    int t1, t2, hakem, team, points;
  } rows[] = {
      {7, 0, 0, 1, 2},                                    // kot for the hakem's team
      {7, 0, 2, 1, 2}, {0, 7, 1, 2, 2}, {7, 0, 1, 1, 3},  // kot against the hakem's team
      {0, 7, 0, 2, 3}, {0, 7, 2, 2, 3}, {7, 1, 1, 1, 1},
      {6, 7, 0, 2, 1}, {7, 6, 3, 1, 1}, {6, 6, 0, 0, 0},  // not finished
  };
  for (const auto& r : rows) {
    const HandScore s = ScoreHand(r.t1, r.t2, r.hakem);
    EXPECT_EQ(s.winningTeam, r.team) << r.t1 << "-" << r.t2 << " hakem " << r.hakem;
    EXPECT_EQ(s.points, r.points) << r.t1 << "-" << r.t2 << " hakem " << r.hakem;
  }
}

// When the hakem's team loses, the next seat takes over, and seat 3 wraps round to 0.
TEST(ScoringTest, HakemStaysWithTheWinnersOrPassesOn) {
  EXPECT_EQ(NextHakem(0, 1), 0);
  EXPECT_EQ(NextHakem(2, 1), 2);
  EXPECT_EQ(NextHakem(1, 2), 1);
  EXPECT_EQ(NextHakem(3, 1), 0);
  EXPECT_EQ(NextHakem(1, 1), 2);
  EXPECT_EQ(NextHakem(0, 2), 1);
  EXPECT_EQ(NextHakem(2, 2), 3);
}

// Offline the points are added, 2 + 1 = 3; in robot games only the difference counts, so 4-2 goes
// on and 2-5 ends.
TEST(ScoringTest, MatchEndsOnPointsPlayedOfflineAndOnTheLeadInRobotGames) {
  TableSettings offline;
  offline.dastCount = 3;
  EXPECT_FALSE(IsMatchOver(offline.Goal(), 2, 0));
  EXPECT_TRUE(IsMatchOver(offline.Goal(), 2, 1));  // a kot and a plain hand end a 3-hand match
  EXPECT_TRUE(IsMatchOver(offline.Goal(), 0, 3));
  offline.dastCount = 5;
  EXPECT_FALSE(IsMatchOver(offline.Goal(), 2, 2));
  EXPECT_TRUE(IsMatchOver(offline.Goal(), 3, 3));  // may overshoot into a tie
  TableSettings robot;
  robot.isOnline = robot.isRobot = true;
  robot.currdast = 3;
  EXPECT_FALSE(IsMatchOver(robot.Goal(), 4, 2));
  EXPECT_TRUE(IsMatchOver(robot.Goal(), 2, 5));
}

}  // namespace
}  // namespace hokm
