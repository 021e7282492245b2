#pragma once
// A quick card from the seat's own view alone, for when no sampled deal could be solved in
// time: win the trick cheaply when the partner is not already winning it, otherwise give the
// lowest card.
#include "engine/solver/seat_view.h"

namespace hokm::solver {

// A legal plain card id. Needs a view that passes CheckView.
int PlainPlay(const SeatView& v);

}  // namespace hokm::solver
