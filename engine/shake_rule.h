#pragma once

namespace hokm {

class Card;
class GameManager;

// Whether playing `played` (already the last card of the trick) shakes the camera: a trump that
// is led, or a trump on a plain lead that no trump already in the trick outranks. Never in a
// hand without trump, and never for a trump following a trump lead.
bool ShouldShakeCamera(const GameManager& table, const Card& played);

}  // namespace hokm
