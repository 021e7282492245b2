#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/card_type.h"
#include "engine/rules/scoring.h"

namespace hokm {

// Everything the table reads from the outside, handed over by whoever opens it (the offline
// menus, the matchmaking screen, the simulator). The table never reaches into the hub or the
// screens for these.
struct TableSettings {
  int gameDifficulty = 0;  // 0 easy, 1 normal, 2 hard, 3 expert: the opponents' level offline
  int dastCount = 3;       // offline: the match ends when both teams' points add up to this
  bool isGameWithSaras = false;
  bool isOnline = false;
  bool isRobot = false;
  int currdast = 3;          // robot and online: the lead in points that ends it
  int roundforsat = 10;      // robot and online: seconds a seat has for a card
  int hokmselectforsat = 6;  // robot and online: seconds to name trump
  int currcoinprize = 0;     // robot and online: coins asked for on a win
  bool isFast = false;       // the player chose fast table animations
  bool farsi = false;        // language of the texts the table produces

  std::string uname;  // the local player
  int avatarindx = 0;
  std::string anotheename;  // robot game: the "other player" at seat 1
  int anotheravatar = 0;
  std::vector<std::string> allnames;  // names for computer seats; empty: the shipped list
  int avatarCount = 1;                // avatars to draw from for computer seats
  int currentField = 0;               // table background
  int currentBack = 0;                // the card backs' style

  // Headless runs: seat 0 is a computer player too, at this level.
  bool seat0Computer = false;
  AIDiff seat0Difficulty = AIDiff::Hard;
  // Headless runs: every seat's level, in place of the levels above (needs seat0Computer).
  std::optional<std::array<AIDiff, 4>> seatLevels;

  // Scale of all dealing and card-move times.
  float SpeedMultiplier() const {
    if (isOnline || isRobot) return 0.55f;
    return isFast ? 0.3f : 0.55f;
  }
  bool IsOfflineMatch() const { return !isOnline && !isRobot; }
  // Offline the match ends when the points played reach the number of hands; robot and online
  // games end when one team leads by `currdast`.
  MatchGoal Goal() const {
    return isRobot || isOnline ? MatchGoal{true, currdast} : MatchGoal{false, dastCount};
  }
};

}  // namespace hokm
