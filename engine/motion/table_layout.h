#pragma once
#include <array>

#include "engine/motion/pose.h"

namespace hokm {

// Where things lie on the table, in world units. Hand layouts are local to the hand anchor,
// which is placed on a seat's anchor before any hand position is read, so one set of layouts
// serves all four seats. The game scene may replace the default with its own data.
struct TableLayout {
  Pose player1CardPositionsParent;                      // the hand anchor (moves)
  std::array<Pose, 4> firstPlayerHandPositionForHokm;   // hand anchor per seat
  std::array<Pose, 4> firstPlayerPlacePositionForHokm;  // face-up cards of the hakem search
  std::array<Pose, 13> player1CardPositions;            // full seat-0 hand
  std::array<Pose, 13> anotherCardPositions;            // full hand of the other seats
  // handCardsPosition[n - 1] lays out a seat-0 hand of n cards (entries 0..n-1 used).
  std::array<std::array<Pose, 13>, 13> handCardsPosition;
  std::array<std::array<Pose, 13>, 13> anotherhandCardsPosition;
  std::array<Pose, 7> team1ResultPositions, team2ResultPositions;
  std::array<Pose, 4> fieldPositions;  // where each seat's card lands in the trick
  Pose randomPos;                      // landing point of a card played for seat 0 on time-out
  float handScale = 1.0f, otherHandScale = 0.7f, fieldScale = 0.9f;

  static TableLayout Default();

  // Places the hand anchor on a seat's anchor.
  void PlaceHandAnchor(int seat) {
    player1CardPositionsParent = firstPlayerHandPositionForHokm[seat];
  }
  // A hand-layout entry (local to the anchor) as a world pose under the current anchor.
  Pose World(const Pose& local) const { return local.InFrameOf(player1CardPositionsParent); }
};

}  // namespace hokm
