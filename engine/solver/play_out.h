#pragma once
// A hand played out at once: every seat plays PlainPlay's card from what it would see (its own
// hand, the cards gone, the trick). Far from best play, but it takes microseconds; it stands in
// for a solve that was given up.
#include "engine/solver/position.h"

namespace hokm::solver {

// Hand points for `team` once the hand from `p` is played out so, scored as the solver scores
// (+1, +2, +3 won; -1, -2, -3 lost). The position must pass CheckPosition.
int PlayOut(const Position& p, int team);

}  // namespace hokm::solver
