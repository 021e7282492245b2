#include "engine/motion/table_layout.h"

namespace hokm {
namespace {
// A fan of n cards centred on the anchor: `spacing` apart, rising a little towards the middle
// and turned outwards, each card above the one to its left.
std::array<Pose, 13> Fan(int n, float spacing, float lift, float turn) {
  std::array<Pose, 13> out{};
  const float mid = (n - 1) / 2.0f;
  for (int i = 0; i < n; ++i) {
    const float d = i - mid;
    out[i] = Pose{d * spacing, -lift * d * d, -0.01f * i, -turn * d};
  }
  return out;
}
}  // namespace

TableLayout TableLayout::Default() {
  TableLayout l;
  // Portrait table about 10 units wide and 17.8 high, centred on the origin.
  l.firstPlayerHandPositionForHokm = {Pose{0, -6.6f, 0, 0}, Pose{4.3f, 0.4f, 0, 90},
                                      Pose{0, 6.4f, 0, 180}, Pose{-4.3f, 0.4f, 0, 270}};
  l.firstPlayerPlacePositionForHokm = {Pose{0, -2.2f, 0, 0}, Pose{2.2f, 0, 0, 0},
                                       Pose{0, 2.2f, 0, 0}, Pose{-2.2f, 0, 0, 0}};
  l.fieldPositions = {Pose{0, -1.1f, 0, 0}, Pose{1.1f, 0, 0, 0}, Pose{0, 1.1f, 0, 0},
                      Pose{-1.1f, 0, 0, 0}};
  l.player1CardPositions = Fan(13, 0.62f, 0.012f, 1.5f);
  l.anotherCardPositions = Fan(13, 0.32f, 0.0f, 0.0f);
  for (int n = 1; n <= 13; ++n) {
    l.handCardsPosition[n - 1] = Fan(n, 0.62f, 0.012f, 1.5f);
    l.anotherhandCardsPosition[n - 1] = Fan(n, 0.32f, 0.0f, 0.0f);
  }
  for (int i = 0; i < 7; ++i) {
    l.team1ResultPositions[i] = Pose{-4.2f + 0.35f * i, -4.4f, -0.01f * i, 90};
    l.team2ResultPositions[i] = Pose{4.2f - 0.35f * i, 4.4f, -0.01f * i, 90};
  }
  l.randomPos = Pose{0, -1.1f, 0, 0};
  l.PlaceHandAnchor(0);
  return l;
}

}  // namespace hokm
