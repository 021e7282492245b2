#pragma once
// What a named trump tells about the hakem's hand. A computer hakem names the longest suit
// among its first five cards (the lower suit on equal counts), and people mostly do the same;
// the first five are any five of the hakem's thirteen. So a deal in which the hakem's hand
// rarely shows the trump as its longest suit is the less likely one.
#include "engine/solver/card_mask.h"

namespace hokm::solver {

// The chance that five cards drawn at random from a hand with these counts per suit (13 in
// all) have `trump` as their longest suit, the lower suit winning equal counts.
double TrumpNamedChance(const int counts[kSuits], int trump);

// The weight of a deal in which the hakem held `hand` (13 cards) when naming `trump`: mostly
// TrumpNamedChance, with a floor for a hakem that chose otherwise.
double TrumpHintWeight(Mask hand, int trump);

}  // namespace hokm::solver
