#include "engine/solver/move_order.h"

#include <initializer_list>

namespace hokm::solver {
namespace {

// True when no card of another seat above `card` is still live in its suit.
bool TopOfSuit(Mask others, int card) {
  return (SuitCards(others, SuitOf(card)) & ~((Bit(card) << 1) - 1)) == 0;
}

int LeadScore(const SearchState& s, int seat, Mask others, int card) {
  int suit = SuitOf(card), rank = RankOf(card);
  Mask suitLive = SuitCards(others, suit);
  int partner = (seat + 2) & 3;
  // A plain suit an opponent can ruff is a poor lead; one the partner can ruff a good one.
  int ruff = 0;
  if (s.trump != kNoTrump && suit != s.trump) {
    for (int o : {(seat + 1) & 3, (seat + 3) & 3})
      if (!SuitCards(s.hands[o], suit) && SuitCards(s.hands[o], s.trump)) ruff -= 25;
    if (!ruff && !SuitCards(s.hands[partner], suit) && SuitCards(s.hands[partner], s.trump))
      ruff += 15;
  }
  if (TopOfSuit(others, card)) return 90 + (suit != s.trump ? 5 : 0) + ruff;
  if (suitLive && (s.hands[partner] & Bit(Highest(suitLive)))) return 70 - rank + ruff;
  return 40 - rank - (suit == s.trump ? 10 : 0) + ruff;
}

int FollowScore(const SearchState& s, int seat, Mask others, int card) {
  int rank = RankOf(card);
  bool partnerWins = TeamOfSeat(s.winSeat) == TeamOfSeat(seat);
  bool beats = SuitOf(card) == SuitOf(s.winCard) ? card > s.winCard : SuitOf(card) == s.trump;
  bool last = s.size == kSeats - 1;
  bool onSuit = SuitOf(card) == s.led;
  if (partnerWins) {
    // Keep the partner's trick; do not spend a trump on it.
    if (!onSuit && SuitOf(card) == s.trump) return 5 - rank;
    return 50 - rank;
  }
  if (beats) {
    if (last) return 100 - rank;
    if (TopOfSuit(others, card)) return 95;
    return 80 - rank;
  }
  if (!onSuit) return 30 - rank - Count(SuitCards(s.hands[seat], SuitOf(card)));
  return 50 - rank;
}

}  // namespace

int OrderMoves(const SearchState& s, int moves[kRanks]) {
  int seat = s.ToMove();
  Mask hand = s.hands[seat];
  Mask legal = hand;
  if (s.size > 0) {
    Mask follow = SuitCards(hand, s.led);
    if (follow) legal = follow;
  }
  Mask live = s.Live();
  Mask others = live & ~hand;
  int scores[kRanks];
  int n = 0;
  for (Mask m = legal; m; m &= m - 1) {
    int card = Lowest(m);
    if (RunBottom(hand, live, card) != card) continue;
    int score = s.size == 0 ? LeadScore(s, seat, others, card) : FollowScore(s, seat, others, card);
    int j = n++;
    for (; j > 0 && scores[j - 1] < score; --j) moves[j] = moves[j - 1], scores[j] = scores[j - 1];
    moves[j] = card, scores[j] = score;
  }
  return n;
}

}  // namespace hokm::solver
