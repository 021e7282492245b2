#pragma once
// The solver's working position during a search (internal to the solver). Cards are
// effective-rank ids: within a suit the higher id wins.
#include "engine/solver/card_mask.h"

namespace hokm::solver {

struct SearchState {
  Mask hands[kSeats];
  Mask table;  // cards of the trick on the table
  int trump;
  int leader;
  int size;  // cards on the table
  int winSeat, winCard;
  int led;  // suit of the lead while the trick is on the table

  int ToMove() const { return (leader + size) & 3; }
  Mask Live() const { return hands[0] | hands[1] | hands[2] | hands[3] | table; }

  // Plays `card` for the seat to move. Returns the team that took the trick when this card
  // completed it (the next trick then starts), else -1.
  int Play(int card) {
    int seat = ToMove();
    hands[seat] &= ~Bit(card);
    if (size == 0) {
      winSeat = seat, winCard = card, led = SuitOf(card);
    } else if (SuitOf(card) == SuitOf(winCard) ? card > winCard : SuitOf(card) == trump) {
      winSeat = seat, winCard = card;
    }
    table |= Bit(card);
    if (++size < kSeats) return -1;
    leader = winSeat;
    size = 0;
    table = 0;
    return TeamOfSeat(winSeat);
  }
};

// The lowest card of the run `card` belongs to in the hand `own`: cards of one suit with no other
// live card between them win and lose the same tricks, so one of them stands for all.
inline int RunBottom(Mask own, Mask live, int card) {
  for (;;) {
    Mask below = SuitCards(live, SuitOf(card)) & (Bit(card) - 1);
    if (!below) return card;
    int next = Highest(below);
    if (!(own & Bit(next))) return card;
    card = next;
  }
}

}  // namespace hokm::solver
