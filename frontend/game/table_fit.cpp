#include "frontend/game/table_fit.h"

#include <algorithm>
#include <cmath>

namespace hokm {
namespace {
// Between the top hand and seat 0's hand on a 9:16 phone; taller shapes have more.
constexpr float kPlainSpan = 12.85f;
// Half the height of a seat's profile card (170 canvas units), and the gap kept between a card
// and a hand that would otherwise touch.
constexpr float kProfileHalfHeight = 85 * kWorldPerCanvas;
constexpr float kClearance = 0.1f;
}  // namespace

TableSpots FitTable(float halfHeight, float headerUnits, float bottomUnits) {
  TableSpots s;
  TableLayout& l = s.layout;
  l = TableLayout::Default();
  const float top = halfHeight - headerUnits * kWorldPerCanvas;
  const float bottom = -halfHeight + bottomUnits * kWorldPerCanvas;
  const float halfW = kTableWidth / 2;
  const float bottomY = bottom + 1.85f;  // seat 0's hand, its lower edge just on screen
  const float topY = top - 1.35f;        // the top hand, under the header
  // On a tall phone the height a 9:16 screen lacks goes to the side seats: their hands spread
  // along it, and they and their profiles move up towards the top hand, so no empty band opens
  // between the top hand and the side seats. (The top hand spreads as much; it has the room.)
  const float extra = std::max(0.0f, topY - bottomY - kPlainSpan);
  const float spread = std::min(1.2f, 1 + 0.05f * extra);
  for (Pose& p : l.anotherCardPositions) p.x *= spread;
  for (auto& hand : l.anotherhandCardsPosition)
    for (Pose& p : hand) p.x *= spread;
  float sideY = std::min(0.0f, (topY + bottomY) / 2 + 0.6f) + 0.15f * extra;
  float sideProfileY = std::min(sideY + 2.9f + 0.3f * extra, topY - 2.5f);
  // A side hand lies on the screen's edge between its seat's profile card and, on the left,
  // seat 0's: where the height allows (a 9:16 phone and taller), the hand moves down and the
  // card up (no higher than the top seat's card allows) until neither covers the other. A
  // tablet's shape has no such room and keeps them as they are. The other seats' cards are
  // drawn at full size.
  const float sideHalf = std::abs(l.anotherhandCardsPosition[12][0].x) + kCardWidth / 2;
  const float seat0ProfileY = bottomY + 2.35f;
  const float lowest = seat0ProfileY + kProfileHalfHeight + kClearance + sideHalf;
  if (lowest <= sideY) {
    const float handY = std::max(
        lowest, std::min(sideY, sideProfileY - kProfileHalfHeight - kClearance - sideHalf));
    const float profileY = std::max(
        sideProfileY, std::min(topY - 2.5f, handY + sideHalf + kClearance + kProfileHalfHeight));
    if (profileY - kProfileHalfHeight - kClearance >= handY + sideHalf - 1e-4f) {
      sideY = handY;
      sideProfileY = profileY;
    }
  }
  l.firstPlayerHandPositionForHokm = {Pose{0, bottomY, 0, 0}, Pose{halfW - 0.3f, sideY, 0, 90},
                                      Pose{0, topY, 0, 180}, Pose{-halfW + 0.3f, sideY, 0, 270}};
  // The middle of the table lies between the two long hands.
  const float midY = std::clamp((topY + bottomY) / 2, -0.6f, 0.6f);
  l.firstPlayerPlacePositionForHokm = {Pose{0, midY - 2.2f, 0, 0}, Pose{2.2f, midY, 0, 0},
                                       Pose{0, midY + 2.2f, 0, 0}, Pose{-2.2f, midY, 0, 0}};
  for (int i = 0; i < 7; ++i) {
    l.team1ResultPositions[i] = Pose{halfW - 0.55f - 0.3f * i, bottomY + 2.0f, -0.01f * i, 90};
    l.team2ResultPositions[i] = Pose{-halfW + 0.55f + 0.3f * i, topY - 0.4f, -0.01f * i, 90};
  }
  l.randomPos = Pose{0, midY - 1.1f, 0, 0};
  l.PlaceHandAnchor(0);

  s.profiles = {Pose{-halfW + 1.05f, seat0ProfileY, 0, 0}, Pose{halfW - 0.95f, sideProfileY, 0, 0},
                Pose{halfW - 1.05f, topY + 0.1f, 0, 0}, Pose{-halfW + 0.95f, sideProfileY, 0, 0}};
  s.hokmPlace = Pose{-halfW + 0.85f, topY + 0.7f, 0, 0};
  s.dropArea = Pose{0, midY, 0, 0};
  s.dropWidth = 6.4f;
  s.dropHeight = std::max(4.0f, (topY - bottomY) - 3.2f);
  return s;
}

}  // namespace hokm
