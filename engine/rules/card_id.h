#pragma once
#include "engine/rules/card_type.h"

namespace hokm {

// A card as the rules see it: its suit and its number 0 (two) to 12 (ace). Every pair exists
// once in a deck; `Index()` numbers them suit-major, 0..51.
struct CardId {
  CardType type = CardType::Del;
  int number = 0;

  constexpr int Index() const { return SuitIndex(type) * kHandSize + number; }
  static constexpr CardId FromIndex(int index) {
    return {SuitFromIndex(index / kHandSize), index % kHandSize};
  }
  constexpr bool operator==(const CardId&) const = default;
};

// Effective rank of a card number under a variant; in every variant 12 is the top card of a
// suit.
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

// The effective rank every comparison of the game uses.
constexpr int getNumber(CardId card, GameType gameType) {
  return EffectiveRank(card.number, gameType);
}

}  // namespace hokm
