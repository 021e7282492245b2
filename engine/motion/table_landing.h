#pragma once
#include <array>

namespace hokm {

// Where a card played from each seat lands, relative to the table centre (bounds included).
struct LandingRange {
  float x0, x1, y0, y1;
};
inline constexpr std::array<LandingRange, 4> kLandingRanges = {{
    {-1.3f, 1.3f, -1.5f, 2.0f},
    {0.2f, 1.3f, -0.5f, 0.5f},
    {-0.5f, 0.5f, 1.0f, 2.0f},
    {-1.3f, -0.2f, -0.5f, 0.5f},
}};

}  // namespace hokm
