#pragma once
// The solver's compact card representation. A hand or any set of cards is one 64-bit mask with
// bit 13 * suit + rank. Outside the solver (and in every public call that names a card) the rank
// is the plain card number, 0 = two .. 12 = ace. Inside the search the rank is the effective rank
// of the hand's variant, so that within a suit a higher bit always beats a lower one.
#include <bit>
#include <cstdint>

namespace hokm::solver {

using Mask = uint64_t;

inline constexpr int kSuits = 4;
inline constexpr int kRanks = 13;
inline constexpr int kSeats = 4;
inline constexpr int kNoTrump = 4;  // the trump of a hand played without one
inline constexpr int kTricksToWin = 7;
inline constexpr int kTricksPerHand = 13;
inline constexpr Mask kSuitBits = (Mask{1} << kRanks) - 1;
inline constexpr Mask kDeck = (Mask{1} << (kSuits * kRanks)) - 1;

// Variants, numbered as the table numbers them.
enum class Variant : int { hokm = 0, naras = 1, saras = 2, taknaras = 3, none = 4 };

inline constexpr int CardId(int suit, int rank) {
  return suit * kRanks + rank;
}
inline constexpr int SuitOf(int card) {
  return card / kRanks;
}
inline constexpr int RankOf(int card) {
  return card % kRanks;
}
inline constexpr Mask Bit(int card) {
  return Mask{1} << card;
}
inline constexpr Mask SuitMask(int suit) {
  return kSuitBits << (suit * kRanks);
}
inline constexpr Mask SuitCards(Mask m, int suit) {
  return m & SuitMask(suit);
}
inline constexpr int Count(Mask m) {
  return std::popcount(m);
}
inline constexpr int Lowest(Mask m) {
  return std::countr_zero(m);
}
inline constexpr int Highest(Mask m) {
  return 63 - std::countl_zero(m);
}

// Teams: 0 is seats 0 and 2, 1 is seats 1 and 3.
inline constexpr int TeamOfSeat(int seat) {
  return seat & 1;
}

// Effective rank of a plain card number under a variant, and back.
constexpr int EffectiveRank(int number, Variant v) {
  switch (v) {
    case Variant::naras:
      return 12 - number;
    case Variant::taknaras:
      return number == 12 ? 12 : 11 - number;
    default:
      return number;
  }
}
constexpr int PlainNumber(int rank, Variant v) {
  switch (v) {
    case Variant::naras:
      return 12 - rank;
    case Variant::taknaras:
      return rank == 12 ? 12 : 11 - rank;
    default:
      return rank;
  }
}

// Whether `card` takes a trick from `best`, the card winning it so far: a higher effective rank
// of the same suit, or a trump on a plain card.
constexpr bool Beats(int card, int best, int trump, Variant v) {
  return SuitOf(card) == SuitOf(best)
             ? EffectiveRank(RankOf(card), v) > EffectiveRank(RankOf(best), v)
             : SuitOf(card) == trump;
}
// Which of the `count` cards of a trick, in the order played, is winning it.
constexpr int WinningCard(const int cards[], int count, int trump, Variant v) {
  int winner = 0;
  for (int i = 1; i < count; ++i)
    if (Beats(cards[i], cards[winner], trump, v)) winner = i;
  return winner;
}

// Maps every card of a plain mask to its effective-rank bit (toRanked) or back.
constexpr Mask MapRanks(Mask m, Variant v, bool toRanked) {
  if (v != Variant::naras && v != Variant::taknaras) return m;
  Mask out = 0;
  while (m) {
    int card = Lowest(m);
    m &= m - 1;
    int r = toRanked ? EffectiveRank(RankOf(card), v) : PlainNumber(RankOf(card), v);
    out |= Bit(CardId(SuitOf(card), r));
  }
  return out;
}
constexpr int MapCard(int card, Variant v, bool toRanked) {
  return Lowest(MapRanks(Bit(card), v, toRanked));
}

// Points of a finished hand for the team that reached 7 tricks: 1; 2 when the losers took no
// trick (kot); 3 for a kot against the hakem's team.
constexpr int HandPoints(int loserTricks, bool loserIsHakemTeam) {
  if (loserTricks > 0) return 1;
  return loserIsHakemTeam ? 3 : 2;
}

}  // namespace hokm::solver
