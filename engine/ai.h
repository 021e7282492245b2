#pragma once
#include <array>

#include "engine/card_type.h"

namespace hokm {

class Player;

// The computer player of one seat. The table sets the links and the difficulty at every new
// hand and on resume.
class AI {
 public:
  Player* player = nullptr;
  Player* friend_ = nullptr;
  std::array<Player*, 2> opponents{};  // [0] plays after this seat, [1] before it
  AIDiff diff = AIDiff::Easy;
  bool hokmlazem = false;  // the hard player's trump-drawing mode
};

}  // namespace hokm
