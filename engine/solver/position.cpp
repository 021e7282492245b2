/*
 * Tests whether a fully known position is consistent and finds the cards its seat to move may
 * play. CheckPosition returns at the first failure and tests ranges before it uses the fields as
 * seats, counts or card ids.
 */
#include "engine/solver/position.h"

namespace hokm::solver {

std::string CheckPosition(const Position& p) {
  if (p.leader < 0 || p.leader >= kSeats || p.hakem < 0 || p.hakem >= kSeats)
    return "seat out of range";
  if (p.trickSize < 0 || p.trickSize > 3) return "trick size out of range";
  if (p.tricks[0] < 0 || p.tricks[1] < 0 || p.tricks[0] >= kTricksToWin ||
      p.tricks[1] >= kTricksToWin)
    return "trick counts out of range";
  bool trumpVariant = p.variant == Variant::hokm;
  if (trumpVariant ? (p.trump < 0 || p.trump >= kSuits) : p.trump != kNoTrump)
    return "trump does not match the variant";
  Mask seen = 0;
  for (Mask h : p.hands) {
    if (h & ~kDeck) return "card out of range";
    if (h & seen) return "a card is in two hands";
    seen |= h;
  }
  for (int i = 0; i < p.trickSize; ++i) {
    if (p.trick[i] < 0 || p.trick[i] >= kSuits * kRanks) return "card out of range";
    if (Bit(p.trick[i]) & seen) return "a trick card is also held";
    seen |= Bit(p.trick[i]);
  }
  // A seat that has already played to the open trick holds one card fewer: with leader 3 and
  // trickSize 2, seats 3 and 0 hold left - 1 and seats 1 and 2 hold left.
  int left = p.TricksLeft();
  for (int s = 0; s < kSeats; ++s) {
    bool played = (s - p.leader + kSeats) % kSeats < p.trickSize;
    if (Count(p.hands[s]) != left - (played ? 1 : 0)) return "hand size does not match";
  }
  return {};
}

Mask LegalCards(const Position& p) {
  Mask hand = p.hands[p.ToMove()];
  if (p.trickSize == 0) return hand;
  Mask follow = SuitCards(hand, SuitOf(p.trick[0]));
  return follow ? follow : hand;
}

}  // namespace hokm::solver
