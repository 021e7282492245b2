#pragma once
// The cards a search tries for the seat to move, one per run of equivalent cards, likely-best
// first: alpha-beta cuts off sooner the earlier the best card comes.
#include "engine/solver/search_state.h"

namespace hokm::solver {

// Writes the cards to try into `moves` and returns how many (at least 1 while the seat holds a
// card).
int OrderMoves(const SearchState& s, int moves[kRanks]);

}  // namespace hokm::solver
