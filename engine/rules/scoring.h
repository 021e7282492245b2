#pragma once

namespace hokm {

inline constexpr int kTricksToWin = 7;

// The result of a finished hand: which team took 7 tricks and how many match points it gets.
struct HandScore {
  int winningTeam = 0;  // 1 or 2; 0 while neither team has 7 tricks
  int points = 0;
};

// 1 point; 2 for a kot (the losers took no trick); 3 for a kot against the hakem's team.
HandScore ScoreHand(int team1Tricks, int team2Tricks, int hakemSeat);

// When a match ends: offline when the points played reach the number of hands, in a robot
// game when one team leads by `points`.
struct MatchGoal {
  bool byLead = false;
  int points = 3;
};
bool IsMatchOver(MatchGoal goal, int team1Points, int team2Points);

}  // namespace hokm
