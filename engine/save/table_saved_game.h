#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/card_type.h"

namespace hokm {

class DataBaseHandler;

struct SavedCard {
  CardType type = CardType::Del;
  int number = 0;
  int seat = 0;
};

// The saved offline match as read back from the store, checked to describe a legal table.
struct SavedTable {
  std::array<std::vector<SavedCard>, 4> hands;
  std::vector<SavedCard> trick;                 // in order of play
  std::array<std::vector<SavedCard>, 2> piles;  // team 1's, team 2's
  std::array<int, 2> score{}, result{};         // tricks of the hand, match points
  int dastCount = 3;
  int hakem = 0, current = 0, difficulty = 0;
  CardType hokm = CardType::Del;
  GameType gameType = GameType::hokm;
  std::array<int, 4> maxOfCards{}, typesGone{};
  std::array<std::array<bool, 4>, 4> nadare{};  // [seat][suit]
  bool hokmLazem = false;
  std::array<std::string, 4> names;  // seats 1..3
  std::array<int, 4> avatars{};

  // Saved between two hands: the hakem and the points are known, the next hand not dealt.
  bool betweenHands = false;
};

// Reads the whole save and checks it: every card well formed and all 52 accounted for
// exactly once, hand sizes, trick and piles that fit the trick counts, the player to move,
// and a record of play that matches the cards. On failure returns nothing and says why.
std::optional<SavedTable> ReadSavedTable(const DataBaseHandler& db, std::string* why);

}  // namespace hokm
