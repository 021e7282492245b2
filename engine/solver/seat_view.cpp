/*
 * Reduces a position to what the seat to move can see, checks such a view, and derives from it the
 * playable cards and the sizes of the hidden hands. Views built from a position keep voids and
 * playedBy at their empty defaults, which CheckView accepts.
 */
#include "engine/solver/seat_view.h"

namespace hokm::solver {

SeatView ViewOfSeatToMove(const Position& p) {
  SeatView v;
  v.seat = p.ToMove();
  v.variant = p.variant;
  v.trump = p.trump;
  v.hakem = p.hakem;
  v.ownHand = p.hands[v.seat];
  v.leader = p.leader;
  v.trickSize = p.trickSize;
  for (int i = 0; i < p.trickSize; ++i) v.trick[i] = p.trick[i];
  v.played = kDeck & ~(p.hands[0] | p.hands[1] | p.hands[2] | p.hands[3]);
  v.tricks[0] = p.tricks[0];
  v.tricks[1] = p.tricks[1];
  return v;
}

std::string CheckView(const SeatView& v) {
  if (v.seat < 0 || v.seat >= kSeats || v.leader < 0 || v.leader >= kSeats || v.hakem < 0 ||
      v.hakem >= kSeats)
    return "seat out of range";
  if (v.trickSize < 0 || v.trickSize > 3) return "trick size out of range";
  if ((v.leader + v.trickSize) % kSeats != v.seat) return "not this seat's turn";
  if (v.tricks[0] < 0 || v.tricks[1] < 0 || v.tricks[0] >= kTricksToWin ||
      v.tricks[1] >= kTricksToWin)
    return "trick counts out of range";
  if (v.variant == Variant::hokm ? (v.trump < 0 || v.trump >= kSuits) : v.trump != kNoTrump)
    return "trump does not match the variant";
  if ((v.ownHand | v.played) & ~kDeck) return "card out of range";
  if (v.ownHand & v.played) return "a held card is also played";
  // The range tests come first, so Bit is reached only with a valid card id.
  for (int i = 0; i < v.trickSize; ++i)
    if (v.trick[i] < 0 || v.trick[i] >= kSuits * kRanks || !(v.played & Bit(v.trick[i])))
      return "a trick card is not among the played cards";
  // The seat to move has not played to this trick yet, so nothing is subtracted for it: 2 and 3
  // tricks taken leave 8 cards.
  int done = kTricksPerHand - (v.tricks[0] + v.tricks[1]);
  if (Count(v.ownHand) != done) return "hand size does not match the tricks";
  Mask byAll = v.playedBy[0] | v.playedBy[1] | v.playedBy[2] | v.playedBy[3];
  // The union shows a card missing from played or foreign to it; the counts show one listed under
  // two seats, which the union would hide.
  if (byAll && (byAll != v.played || Count(v.playedBy[0]) + Count(v.playedBy[1]) +
                                             Count(v.playedBy[2]) + Count(v.playedBy[3]) !=
                                         Count(v.played)))
    return "cards played by seat do not add up to the played cards";
  if (Count(v.played) != kSeats * (v.tricks[0] + v.tricks[1]) + v.trickSize)
    return "played cards do not match the tricks";
  // Only the seat's own void can be tested, as the view holds no other hand.
  for (int s = 0; s < kSuits; ++s)
    if (SuitCards(v.ownHand, s) && (v.voids[v.seat] >> s & 1))
      return "own void contradicts the hand";
  return {};
}

Mask LegalCards(const SeatView& v) {
  if (v.trickSize == 0) return v.ownHand;
  Mask follow = SuitCards(v.ownHand, SuitOf(v.trick[0]));
  return follow ? follow : v.ownHand;
}

HiddenCards HiddenOf(const SeatView& v) {
  HiddenCards h;
  h.seat = v.seat;
  h.unseen = kDeck & ~v.ownHand & ~v.played;
  int left = kTricksPerHand - v.tricks[0] - v.tricks[1];
  // With 5 tricks taken, leader 2 and two cards on the table, seats 2 and 3 get 7 and seats 0 and
  // 1 get 8. Without seat 0, the viewer, that is 22, the number of unseen cards.
  for (int s = 0; s < kSeats; ++s) {
    bool playedToTrick = (s - v.leader + kSeats) % kSeats < v.trickSize;
    h.sizes[s] = left - (playedToTrick ? 1 : 0);
    h.voids[s] = v.voids[s];
  }
  return h;
}

}  // namespace hokm::solver
