#pragma once
#include <vector>

#include "engine/motion/card_view.h"
#include "engine/motion/pose.h"
#include "engine/motion/table_layout.h"
#include "platform/runtime/routine.h"

namespace hokm {

class Card;

// Entry `index` of the layout for a hand of `handLength` cards, local to the hand anchor: seat 0
// and the other seats have their own layouts. A length outside 1..13 (or an index outside the
// layout) gives entry 0 of the one-card layout.
Pose GetHandPosition(const TableLayout& layout, int handLength, int index);
Pose GetAnotherHandPosition(const TableLayout& layout, int handLength, int index);
// The one that serves `seat`.
Pose HandPositionFor(const TableLayout& layout, int seat, int handLength, int index);

// Entry `index` of the full 13-card layout of a seat (dealing and sorting), local to the anchor.
Pose FullHandPosition(const TableLayout& layout, int seat, int index);
// Places the hand anchor on `seat` and returns the world pose of full-layout entry `index`.
Pose DealWorldPosition(TableLayout& layout, int seat, int index);

// Lays the hand of `playerCounter` (its cards in hand order) out again for its current size:
// all its cards move together, keeping their scale, to the layout for n cards in `delayTime`;
// nothing when the hand is empty.
Routine CorrectHandsCardAfterPlace(TableLayout& layout, int playerCounter, std::vector<Card*> hand,
                                   double delayTime);

// One card of the deal: hand card `index` of `seat` goes to its full-layout entry, hanging from
// slot `index`. Seat 0's card travels and then turns face up (each in `moveTime`); the other
// seats' cards only travel and stay face down.
Routine DealCardToHand(TableLayout& layout, CardView& view, Card& card, int seat, int index,
                       float scale, double moveTime);

}  // namespace hokm
