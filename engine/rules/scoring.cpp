/*
 * Turns trick counts into a hand result, and match points into a decision whether play goes on;
 * both functions work from their arguments alone.
 */
#include "engine/rules/scoring.h"

#include <cstdlib>

#include "engine/rules/card_type.h"

namespace hokm {

HandScore ScoreHand(int team1Tricks, int team2Tricks, int hakemSeat) {
  HandScore score;
  if (team1Tricks >= kTricksToWin)
    score.winningTeam = 1;
  else if (team2Tricks >= kTricksToWin)
    score.winningTeam = 2;
  else
    return score;
  const int loserTricks = score.winningTeam == 1 ? team2Tricks : team1Tricks;
  const bool hakemLost = TeamOf(hakemSeat) != score.winningTeam;
  // The hakem's seat matters only at zero loser tricks: 7-0 against the hakem gives 3, 7-4 gives
  // 1.
  score.points = loserTricks > 0 ? 1 : (hakemLost ? 3 : 2);
  return score;
}

bool IsMatchOver(MatchGoal goal, int team1Points, int team2Points) {
  if (goal.byLead) return std::abs(team1Points - team2Points) >= goal.points;
  return team1Points + team2Points >= goal.points;
}

}  // namespace hokm
