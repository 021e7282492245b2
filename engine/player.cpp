/*
 * Answers questions about a seat's hand by scanning its cards on each call, so no count needs
 * updating when a card leaves.
 */
#include "engine/player.h"

#include "engine/game_manager.h"

namespace hokm {

bool Player::HasCardWithType(CardType suit) const {
  for (const Card* c : cards)
    if (c->type == suit) return true;
  return false;
}

bool Player::Miborre(CardType suit) const {
  // Without a table no trump is known, so the answer is false.
  const CardType trump = table ? table->hokm : CardType::None;
  return trump != CardType::None && HasCardWithType(trump) && !HasCardWithType(suit);
}

std::array<int, 5> Player::numOfTypes() const {
  std::array<int, 5> counts{};
  for (const Card* c : cards) ++counts[SuitIndex(c->type)];
  counts[4] = 0;
  return counts;
}

}  // namespace hokm
