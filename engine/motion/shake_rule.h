#pragma once
#include "engine/rules/table.h"

namespace hokm {

// Whether the card just played (the last of the trick) shakes the camera: a trump that is
// led, or a trump on a plain lead that takes the trick so far. Never in a hand without trump,
// and never for a trump following a trump lead.
bool ShouldShakeCamera(const Table& table);

}  // namespace hokm
