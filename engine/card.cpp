#include "engine/card.h"

#include "engine/game_manager.h"

namespace hokm {

int Card::getNumber() const {
  return table ? EffectiveRank(number, table->gameType) : number;
}

bool Card::bigger(const Card& other) const {
  const CardType trump = table ? table->hokm : CardType::None;
  if (trump != CardType::None) {
    if (type == trump && other.type != trump) return true;
    if (other.type == trump && type != trump) return false;
  }
  if (type == other.type) return getNumber() > other.getNumber();
  // Off-suit cards that are not trump: only the led suit wins.
  return table && type == table->LedSuit();
}

}  // namespace hokm
