#pragma once
// Honest deals of the cards a seat cannot see: every deal consistent with what the seat knows
// (its own hand, the cards played, the suits each seat has shown it lacks, how many cards each
// seat holds) is drawn with the same probability. The sampler counts the consistent deals suit
// by suit and draws each suit's split among the hidden hands in proportion to the deals it
// leaves, so it never rejects a deal, however many voids there are.
#include <cstdint>

#include "engine/solver/card_mask.h"
#include "engine/solver/rng.h"

namespace hokm::solver {

struct HiddenCards {
  int seat = 0;                // the seat that cannot see the others
  Mask unseen = 0;             // cards neither in its hand nor played
  int sizes[kSeats] = {};      // cards each seat still holds
  uint8_t voids[kSeats] = {};  // per seat, bit s: the seat has shown it holds no suit s
};

class DealSampler {
 public:
  explicit DealSampler(const HiddenCards& hidden);

  // False when no deal fits (the sizes do not add up, or the voids leave a card no home).
  bool Possible() const { return deals_ > 0; }
  // How many deals fit.
  double Deals() const { return deals_; }
  // Deals the unseen cards to the other three seats' entries of `hands`; the seat's own entry
  // is left as it is. Needs Possible().
  void Draw(Rng& rng, Mask hands[kSeats]) const;

 private:
  static constexpr int kMax = kRanks + 1;
  double Ways(int suit, int a, int b) const;

  HiddenCards hidden_;
  int others_[3];
  int suitCount_[kSuits];
  int cumulative_[kSuits + 1];
  // prefix_[s][a][b]: ways to deal suits 0..s-1 with a cards to others_[0], b to others_[1].
  double prefix_[kSuits + 1][kMax][kMax];
  double deals_ = 0;
};

}  // namespace hokm::solver
