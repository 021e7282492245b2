#pragma once
#include "engine/table_settings.h"

namespace hokm {

inline constexpr int kTricksToWin = 7;

// The result of a finished hand: which team took 7 tricks and how many match points it gets.
struct HandScore {
  int winningTeam = 0;  // 1 or 2; 0 while neither team has 7 tricks
  int points = 0;
};

// 1 point; 2 for a kot (the losers took no trick); 3 for a kot against the hakem's team.
HandScore ScoreHand(int team1Tricks, int team2Tricks, int hakemSeat);
// The hakem stays when its team won the hand, otherwise the next seat becomes hakem.
int NextHakem(int hakemSeat, int winningTeam);
// Offline the match ends when the points played reach the number of hands; a robot game ends
// when one team leads by `currdast`.
bool IsMatchOver(const TableSettings& settings, int team1Points, int team2Points);

}  // namespace hokm
