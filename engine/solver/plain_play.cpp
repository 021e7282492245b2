#include "engine/solver/plain_play.h"

namespace hokm::solver {
namespace {

struct Ranked {
  Variant variant;
  int Rank(int card) const { return EffectiveRank(RankOf(card), variant); }
  // The card of `m` with the lowest effective rank; non-trumps before trumps.
  int Lowest(Mask m, int trump) const {
    int best = -1;
    for (Mask x = m; x; x &= x - 1) {
      int c = hokm::solver::Lowest(x);
      auto key = [&](int card) { return (SuitOf(card) == trump ? 100 : 0) + Rank(card); };
      if (best < 0 || key(c) < key(best)) best = c;
    }
    return best;
  }
  int Highest(Mask m) const {
    int best = -1;
    for (Mask x = m; x; x &= x - 1) {
      int c = hokm::solver::Lowest(x);
      if (best < 0 || Rank(c) > Rank(best)) best = c;
    }
    return best;
  }
};

}  // namespace

int PlainPlay(const SeatView& v) {
  Ranked r{v.variant};
  Mask legal = LegalCards(v);
  Mask unseen = kDeck & ~v.ownHand & ~v.played;
  if (v.trickSize == 0) {
    // Lead a card nobody can beat in its suit, else the lowest card.
    for (int s = 0; s < kSuits; ++s) {
      Mask mine = SuitCards(v.ownHand, s);
      if (!mine || s == v.trump) continue;
      int top = r.Highest(mine);
      Mask higher = 0;
      for (Mask x = SuitCards(unseen, s); x; x &= x - 1)
        if (r.Rank(Lowest(x)) > r.Rank(top)) higher |= Bit(Lowest(x));
      if (!higher) return top;
    }
    return r.Lowest(legal, v.trump);
  }
  // The card winning the trick so far, and whether the partner played it.
  const int winner = WinningCard(v.trick, v.trickSize, v.trump, v.variant);
  bool partnerWins = (v.leader + winner) % kSeats == (v.seat + 2) % kSeats;
  if (partnerWins) return r.Lowest(legal, v.trump);
  int best = v.trick[winner];
  Mask beaters = 0;
  for (Mask x = legal; x; x &= x - 1) {
    if (Beats(Lowest(x), best, v.trump, v.variant)) beaters |= Bit(Lowest(x));
  }
  if (beaters) {
    // Last to play: the cheapest winner does. Earlier: only a card the rest cannot beat in suit.
    if (v.trickSize == 3) return r.Lowest(beaters, kNoTrump);
    int top = r.Highest(beaters);
    bool safe = true;
    for (Mask x = SuitCards(unseen, SuitOf(top)); x; x &= x - 1)
      if (r.Rank(Lowest(x)) > r.Rank(top)) safe = false;
    if (safe) return top;
  }
  return r.Lowest(legal, v.trump);
}

}  // namespace hokm::solver
