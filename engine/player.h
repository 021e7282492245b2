#pragma once
#include <array>
#include <vector>

#include "engine/ai.h"
#include "engine/card.h"

namespace hokm {

class GameManager;

// One seat: its hand in display order, its team's won pile (seat 0 holds team 1's, seat 1
// team 2's; kept during play and rebuilt on resume), what it has shown to be void of, and its
// computer player.
class Player {
 public:
  int id = 0;
  std::vector<Card*> cards;
  std::vector<Card*> rafte;
  std::array<bool, kSuitCount> nadare{};
  AI ai;
  const GameManager* table = nullptr;

  bool HasCardWithType(CardType suit) const;
  // The seat can ruff `suit`: it holds a trump and no card of that suit.
  bool Miborre(CardType suit) const;
  // Cards per suit, indexed by CardType; element 4 is always 0.
  std::array<int, 5> numOfTypes() const;
};

}  // namespace hokm
