#include "engine/solver/play_out.h"

#include <cassert>

#include "engine/solver/plain_play.h"
#include "engine/solver/seat_view.h"

namespace hokm::solver {
namespace {

// The seat that wins the four cards, played in order from the leader.
int TrickWinner(const Position& p, const int cards[kSeats]) {
  int best = 0;
  for (int i = 1; i < kSeats; ++i) {
    int a = cards[i], b = cards[best];
    bool beats = SuitOf(a) == SuitOf(b)
                     ? EffectiveRank(RankOf(a), p.variant) > EffectiveRank(RankOf(b), p.variant)
                     : SuitOf(a) == p.trump;
    if (beats) best = i;
  }
  return (p.leader + best) % kSeats;
}

}  // namespace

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
    const int cards[kSeats] = {p.trick[0], p.trick[1], p.trick[2], card};
    int winner = TrickWinner(p, cards);
    ++p.tricks[TeamOfSeat(winner)];
    p.leader = winner;
    p.trickSize = 0;
  }
  const int winnerTeam = p.tricks[0] >= kTricksToWin ? 0 : 1, loserTeam = 1 - winnerTeam;
  const int points = HandPoints(p.tricks[loserTeam], TeamOfSeat(p.hakem) == loserTeam);
  return winnerTeam == team ? points : -points;
}

}  // namespace hokm::solver
