#pragma once
// A position of one hand with every card known: what the double-dummy solver is given.
#include <string>

#include "engine/solver/card_mask.h"

namespace hokm::solver {

struct Position {
  Mask hands[kSeats] = {};  // plain card bits, see card_mask.h
  Variant variant = Variant::hokm;
  int trump = kNoTrump;  // suit 0..3, or kNoTrump
  int leader = 0;        // seat that led the trick on the table, or leads the next one
  int trickSize = 0;     // cards on the table, 0..3
  int trick[3] = {};     // plain card ids on the table, in play order from the leader
  int tricks[2] = {};    // tricks already won in this hand by team 0 and team 1
  int hakem = 0;         // seat of the hakem

  int ToMove() const { return (leader + trickSize) % kSeats; }
  int TricksLeft() const { return kTricksPerHand - tricks[0] - tricks[1]; }
};

// Empty when the position can arise in a hand (disjoint cards, hand sizes that match the trick
// on the table, no team at 7 yet, a trump only in the trump variant); otherwise why it cannot.
std::string CheckPosition(const Position& p);

// The cards the seat to move may play: the led suit when it holds any, else its whole hand.
Mask LegalCards(const Position& p);

}  // namespace hokm::solver
