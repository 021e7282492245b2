/*
 * Advances a copy of the position card by card, building a fresh view for the seat to move before
 * each choice, until one team reaches kTricksToWin; the points are then signed for the asking
 * team.
 */
#include "engine/solver/play_out.h"

#include <cassert>

#include "engine/solver/plain_play.h"
#include "engine/solver/seat_view.h"

namespace hokm::solver {

int PlayOut(const Position& start, int team) {
  assert(CheckPosition(start).empty());
  Position p = start;
  while (p.tricks[0] < kTricksToWin && p.tricks[1] < kTricksToWin) {
    int card = PlainPlay(ViewOfSeatToMove(p));
    p.hands[p.ToMove()] &= ~Bit(card);
    if (p.trickSize < kSeats - 1) {
      p.trick[p.trickSize++] = card;
      continue;
    }
    // The fourth card is never stored in p.trick. WinningCard gives a place in play order, so
    // leader 3 and place 2 make seat 1 the winner.
    const int cards[kSeats] = {p.trick[0], p.trick[1], p.trick[2], card};
    const int winner = (p.leader + WinningCard(cards, kSeats, p.trump, p.variant)) % kSeats;
    ++p.tricks[TeamOfSeat(winner)];
    p.leader = winner;
    p.trickSize = 0;
  }
  const int winnerTeam = p.tricks[0] >= kTricksToWin ? 0 : 1, loserTeam = 1 - winnerTeam;
  const int points = HandPoints(p.tricks[loserTeam], TeamOfSeat(p.hakem) == loserTeam);
  return winnerTeam == team ? points : -points;
}

}  // namespace hokm::solver
