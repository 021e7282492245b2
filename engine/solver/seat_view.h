#pragma once
// What one seat may know during the play of a hand: its own cards and what the table has shown.
// It holds nothing of the other seats' hands, so whatever decides from it plays honestly.
#include <cstdint>
#include <string>

#include "engine/solver/card_mask.h"
#include "engine/solver/deal_sampler.h"
#include "engine/solver/position.h"

namespace hokm::solver {

struct SeatView {
  int seat = 0;
  Variant variant = Variant::hokm;
  int trump = kNoTrump;  // suit 0..3, or kNoTrump
  int hakem = 0;
  Mask ownHand = 0;            // plain card bits
  int leader = 0;              // seat that led the trick on the table (or leads the next one)
  int trickSize = 0;           // cards on the table, 0..3; the seat is to play
  int trick[3] = {};           // plain card ids on the table, in play order
  Mask played = 0;             // every card played in this hand, the trick on the table included
  Mask playedBy[kSeats] = {};  // the same by seat (all empty: not known)
  uint8_t voids[kSeats] = {};  // per seat, bit s: the seat once failed to follow suit s
  int tricks[2] = {};          // tricks taken in this hand by team 0 and team 1
};

// What the seat to move in `p` sees, as far as a position tells it: every card no hand holds
// counts as played (the trick on the table included); no voids, no record of who played what.
SeatView ViewOfSeatToMove(const Position& p);

// Empty when the view is one a seat can have at its turn; otherwise why not.
std::string CheckView(const SeatView& v);

// The seat's legal cards: the led suit when it holds any, else its whole hand.
Mask LegalCards(const SeatView& v);

// The unseen cards and how many each seat holds, for the deal sampler.
HiddenCards HiddenOf(const SeatView& v);

}  // namespace hokm::solver
