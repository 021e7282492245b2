#pragma once
#include <array>

#include "engine/motion/table_layout.h"

namespace hokm {

// The table's scene data for one screen shape: the world is kTableWidth units across and as
// tall as the screen's shape makes it; hands, piles and the places of the profiles and the
// trump picture keep to the edges they belong to, so every phone and tablet shape fits.
struct TableSpots {
  TableLayout layout;
  std::array<Pose, 4> profiles;  // centre of each seat's profile card, world units
  Pose hokmPlace;                // where the trump picture comes to rest
  Pose dropArea;                 // centre of the area a card is dropped on
  float dropWidth = 0, dropHeight = 0;
};

inline constexpr float kTableWidth = 10;   // world units across the screen
inline constexpr float kCardWidth = 1.5f;  // a card at scale 1, world units
inline constexpr float kWorldPerCanvas = kTableWidth / 720;

// `halfHeight`: world units from the centre to the top edge; `headerUnits` and `bottomUnits`:
// canvas units the header and the safe bottom edge take away.
TableSpots FitTable(float halfHeight, float headerUnits, float bottomUnits);

}  // namespace hokm
