#pragma once
// Bounds a search can try at the start of a trick before playing a card. Each also names the
// cards it relied on (`used`): the rest of the position matters to it only by suit lengths.
#include "engine/solver/search_state.h"

namespace hokm::solver {

// A lower bound on the tricks the team on lead takes in a row: the leader's runs of top cards,
// in each suit counted only as far as each opponent that holds a trump must still follow suit.
int QuickTricks(const SearchState& s, Mask& used);

// Tricks `team` takes however the hand is played out: the run of top trumps in the hand that
// holds the highest trump (each one wins the trick it is played to, one per trick).
int SureTrumpTricks(const SearchState& s, int team, Mask& used);

}  // namespace hokm::solver
