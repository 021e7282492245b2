#pragma once
#include "engine/rules/card_id.h"

namespace hokm {

// A card in the trick and the seat that played it.
struct PlayedCard {
  CardId card;
  int seat = 0;
};

// `bigger`: `a` beats `b` in a trick led with `led` under `trump` (None: no trump). A trump
// beats any other card; within one suit the higher effective rank wins; of two other cards
// only one of the led suit wins, so two cards off the led suit never beat each other.
constexpr bool bigger(CardId a, CardId b, CardType led, CardType trump, GameType gameType) {
  if (trump != CardType::None) {
    if (a.type == trump && b.type != trump) return true;
    if (b.type == trump && a.type != trump) return false;
  }
  if (a.type == b.type) return getNumber(a, gameType) > getNumber(b, gameType);
  return a.type == led;
}

// `findStrongestFieldCard`: index of the card that wins the trick so far, walking it in play
// order (a later card takes over when it is `bigger`); -1 for an empty trick. The trick is
// any contiguous run of PlayedCard.
constexpr int findStrongestFieldCard(const PlayedCard* trick, int size, CardType trump,
                                     GameType gameType) {
  if (size <= 0) return -1;
  const CardType led = trick[0].card.type;
  int best = 0;
  for (int i = 1; i < size; ++i)
    if (bigger(trick[i].card, trick[best].card, led, trump, gameType)) best = i;
  return best;
}

// The follow-suit rule: any card leads (led None); after that a card of the led suit, or any
// card from a hand that holds none of it.
template <typename Hand>
bool FollowsSuit(const Hand& hand, CardId card, CardType led) {
  return led == CardType::None || card.type == led || !hand.HasCardWithType(led);
}

}  // namespace hokm
