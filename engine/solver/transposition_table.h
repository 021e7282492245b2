#pragma once
// Results of searches at the start of a trick. A search's result rarely depends on every card:
// below the cards that won a contested trick somewhere in its proof, only how many cards of
// each suit each seat holds matters. So an entry keeps the seats' suit lengths, and per suit
// the holders of just the top cards its proof relied on, from the highest down, in relative
// rank (the cards already played are gone). Any later position with the same lengths and the
// same holders of those top cards, whatever the deal and whatever was played before, reuses the
// entry. The bounds are on one quantity per kind of search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/solver/card_mask.h"

namespace hokm::solver {

// A position at the start of a trick as the table sees it.
struct Shape {
  uint64_t lengths = 0;  // a nibble per seat and suit
  uint8_t meta = 0;      // leader, trump and kind of search
  // Per suit the holders of its live cards, highest card first: 13 bits of the seat's low bit,
  // then 13 of its high bit; suits 0 and 1 in `holders[0]`, 2 and 3 in `holders[1]`.
  uint64_t holders[2] = {};
};

// `kind` 0..3; `trump` 0..3 or kNoTrump.
Shape MakeShape(const Mask hands[kSeats], int leader, int trump, int kind);

// The top `count` live cards of every suit, count given per suit.
Mask TopCards(const Mask hands[kSeats], const uint8_t counts[kSuits]);

class TranspositionTable {
 public:
  // 2^bits entries of 32 bytes.
  explicit TranspositionTable(int bits);

  static constexpr uint8_t kNoLead = 0xFF;
  struct Bounds {
    uint8_t lower = 0, upper = 0;
    uint8_t lead = kNoLead;     // the lead that last settled a race here: suit * 16 + place
    uint8_t tops[kSuits] = {};  // top cards per suit the bounds rely on
  };
  // The bounds of every entry that matches, combined; {0, tricksLeft} when none does.
  Bounds Find(const Shape& shape, int tricksLeft) const;
  // Narrows the entry that keeps the same top cards (`b.tops`), or stores a new one in place of
  // the entry with the fewest tricks left. A lead other than kNoLead replaces the stored one.
  void Narrow(const Shape& shape, int tricksLeft, const Bounds& b);
  void Clear();

 private:
  struct Entry {
    uint64_t lengths;
    uint64_t holders[2];  // as in Shape, with only the top cards kept
    uint16_t tops;        // a nibble per suit: how many top cards must match
    uint8_t meta, lower, upper, lead, tricksLeft, used;
  };
  static constexpr int kWays = 16;
  size_t Bucket(const Shape& shape) const;
  // The bits of Shape::holders that `tops` (a nibble per suit) keeps.
  static void TopMask(uint16_t tops, uint64_t mask[2]);

  std::vector<Entry> entries_;
  size_t bucketMask_;
};

}  // namespace hokm::solver
