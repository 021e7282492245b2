#pragma once
// Random positions for the solver's and the Expert's tests.
#include <algorithm>
#include <cassert>
#include <random>

#include "engine/solver/tests/brute_force.h"

namespace hokm::solver::testing {

// A hand with `left` tricks to play, the given tricks already taken, and `onTable` random legal
// cards already played to the trick. Cards come from `suits` suits only (at most 4) so that small
// endgames still have voids and ruffs.
inline Position RandomPosition(std::mt19937_64& rng, int left, int tricks0, int tricks1, Variant v,
                               int onTable, int suits = 4) {
  Position p;
  p.variant = v;
  assert(left * kSeats <= suits * kRanks);
  std::vector<int> deck;
  for (int c = 0; c < suits * kRanks; ++c) deck.push_back(c);
  std::shuffle(deck.begin(), deck.end(), rng);
  for (int s = 0; s < kSeats; ++s)
    for (int k = 0; k < left; ++k) p.hands[s] |= Bit(deck[s * left + k]);
  p.trump = v == Variant::hokm ? static_cast<int>(rng() % suits) : kNoTrump;
  p.leader = static_cast<int>(rng() % 4);
  p.hakem = static_cast<int>(rng() % 4);
  p.tricks[0] = tricks0;
  p.tricks[1] = tricks1;
  for (int i = 0; i < onTable; ++i) {
    Mask legal = LegalCards(p);
    std::vector<int> cards;
    for (Mask m = legal; m; m &= m - 1) cards.push_back(Lowest(m));
    p = BruteForce::After(p, cards[rng() % cards.size()]);
  }
  return p;
}

}  // namespace hokm::solver::testing
