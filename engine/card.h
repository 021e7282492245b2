#pragma once
#include "engine/card_type.h"
#include "engine/pose.h"

namespace hokm {

class GameManager;
class Player;

// Effective rank of a card number (0 = two ... 12 = ace) under a variant; in every variant
// 12 is the top card of a suit.
constexpr int EffectiveRank(int number, GameType gameType) {
  switch (gameType) {
    case GameType::naras:
      return 12 - number;
    case GameType::taknaras:
      return number == kAce ? 12 : 11 - number;
    default:
      return number;
  }
}

// One of the 52 cards of a table. Created once with the table and moved between lists.
class Card {
 public:
  CardType type = CardType::Del;
  int number = 0;
  Player* player = nullptr;
  bool isActive = true;
  int handsCardIndex = 0;

  // Presentation state the rules touch (the motion model moves these).
  Pose pose;
  float scale = 1;
  bool faceUp = false;
  int slotIndex = -1;  // entry of the table's hand slots this card hangs from, -1 none

  // The table the card belongs to; without one ranks are plain card numbers.
  const GameManager* table = nullptr;

  int getNumber() const;
  // True when this card beats `other` in the trick now on the table.
  bool bigger(const Card& other) const;
  bool SameAs(const Card& other) const { return type == other.type && number == other.number; }
};

}  // namespace hokm
