#pragma once
// A slow, obviously correct referee for the solver's tests: every legal card at every turn, no
// pruning, no merging, the rules written out again from scratch in plain card numbers.
#include <algorithm>
#include <random>
#include <unordered_map>

#include "engine/solver/position.h"

namespace hokm::solver::testing {

// Rank of a plain number within its suit under the variant, higher wins.
inline int Strength(int number, Variant v) {
  if (v == Variant::naras) return -number;
  if (v == Variant::taknaras) return number == 12 ? 100 : -number;
  return number;
}

class BruteForce {
 public:
  // Hand points for team 0 under best play (negative when team 1 wins the hand).
  int Value(const Position& p) {
    if (p.tricks[0] >= 7) return Points(p, 0);
    if (p.tricks[1] >= 7) return -Points(p, 1);
    // The hands and the trick identify the state: the tricks taken only add up what was played.
    Key key{p.hands[0], p.hands[1], p.hands[2],
            p.hands[3] | Mask(p.leader) << 52 | Mask(p.trickSize) << 54 | Mask(p.tricks[0]) << 56,
            p.trick[0] | p.trick[1] << 6 | p.trick[2] << 12};
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    int seat = p.ToMove();
    bool maximise = seat % 2 == 0;
    // Nothing beats a kot for the side to move, so the search of this turn may stop there.
    int kot = maximise ? (p.hakem % 2 == 1 ? 3 : 2) : -(p.hakem % 2 == 0 ? 3 : 2);
    int best = maximise ? -100 : 100;
    for (int card = 0; card < 52 && best != kot; ++card)
      if (LegalCards(p) & Bit(card)) {
        int v = Value(After(p, card));
        best = maximise ? std::max(best, v) : std::min(best, v);
      }
    memo_[key] = best;
    return best;
  }

  // The position once the seat to move has played `card`.
  static Position After(const Position& p, int card) {
    Position q = p;
    q.hands[q.ToMove()] &= ~Bit(card);
    if (q.trickSize < 3) {
      q.trick[q.trickSize++] = card;
      return q;
    }
    int cards[4] = {q.trick[0], q.trick[1], q.trick[2], card};
    int best = 0;
    for (int i = 1; i < 4; ++i)
      if (Bigger(q, cards[i], cards[best], cards[0])) best = i;
    int winner = (q.leader + best) % 4;
    ++q.tricks[winner % 2];
    q.leader = winner;
    q.trickSize = 0;
    q.trick[0] = q.trick[1] = q.trick[2] = 0;
    return q;
  }

  // Does card a beat card b in a trick led with `lead`?
  static bool Bigger(const Position& p, int a, int b, int lead) {
    bool aTrump = SuitOf(a) == p.trump, bTrump = SuitOf(b) == p.trump;
    if (aTrump != bTrump) return aTrump;
    if (SuitOf(a) == SuitOf(b))
      return Strength(RankOf(a), p.variant) > Strength(RankOf(b), p.variant);
    return SuitOf(a) == SuitOf(lead);
  }

 private:
  static int Points(const Position& p, int winner) {
    int loser = 1 - winner;
    if (p.tricks[loser] > 0) return 1;
    return p.hakem % 2 == loser ? 3 : 2;
  }
  struct Key {
    Mask a, b, c, d;
    int trick;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ k.b * 0xC2B2AE3D27D4EB4Full ^
                   k.c * 0x165667B19E3779F9ull ^ k.d * 0x27D4EB2F165667C5ull ^ uint64_t(k.trick);
      return h ^ (h >> 29);
    }
  };
  std::unordered_map<Key, int, Hash> memo_;
};

}  // namespace hokm::solver::testing
