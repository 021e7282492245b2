#pragma once
#include <array>
#include <vector>

#include "engine/rules/trick.h"

namespace hokm {

// One seat: its hand in display order, its team's won pile (seat 0 holds team 1's, seat 1
// team 2's), and the suits it has shown to be void of.
struct Player {
  int id = 0;
  std::vector<CardId> cards;
  std::vector<PlayedCard> rafte;  // with the seat that played each card
  std::array<bool, kSuitCount> nadare{};

  bool HasCardWithType(CardType suit) const {
    for (const CardId& c : cards)
      if (c.type == suit) return true;
    return false;
  }
  // The seat can ruff `suit`: it holds a trump and no card of that suit.
  bool Miborre(CardType suit, CardType trump) const {
    return trump != CardType::None && HasCardWithType(trump) && !HasCardWithType(suit);
  }
  // Cards per suit, indexed by CardType; element 4 is always 0.
  std::array<int, 5> numOfTypes() const {
    std::array<int, 5> counts{};
    for (const CardId& c : cards) ++counts[SuitIndex(c.type)];
    counts[4] = 0;
    return counts;
  }
  // Position of `card` in the hand, -1 when the seat does not hold it.
  int IndexOf(CardId card) const {
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
      if (cards[i] == card) return i;
    return -1;
  }
};

}  // namespace hokm
