#pragma once
#include "engine/motion/pose.h"
#include "engine/rules/card_id.h"

namespace hokm {

// One of the 52 cards on the table as it is shown: which card it is, where it lies and how it
// moves. Created once with the table; where the card is in play (hand, trick, pile) is the
// rules' table's business, not this object's.
class Card {
 public:
  CardType type = CardType::Del;
  int number = 0;
  int handsCardIndex = 0;

  Pose pose;
  float scale = 1;
  bool faceUp = false;
  int slotIndex = -1;  // entry of the table's hand slots this card hangs from, -1 none

  // Motion state (card_motion.h). A move or a flip records where it started, where it goes and
  // per-second rates; the per-frame update advances by rate x frame time.
  float rotationY = 0;  // turn about the card's vertical axis; 90 is edge-on during a flip
  bool isInGoToPosition = false;
  bool isInFlipFirstHalf = false, isInFlipSecondHalf = false;
  float firstPosition_x = 0, firstPosition_y = 0, firstPosition_z = 0;
  float firstScale = 1, firstZRotation = 0;
  float targetPosition_x = 0, targetPosition_y = 0, targetPosition_z = 0;
  float targetScale = 1;
  float targetRotation_x = 0, targetRotation_y = 0, targetRotation_z = 0;
  float co_x = 0, co_y = 0, co_drawScale = 0, co_rotate = 0;
  float co_rotateY = 0;  // flip turn rate
  double moveTime = 0;   // remaining time of the running move
  double flipTime = 0;   // remaining time of the running flip half
  // Bumped by every new move / flip, so a routine that was overtaken leaves the card alone.
  unsigned moveSerial = 0, flipSerial = 0;
  // Looks chosen in the shop: the back style, and the face style (0 the card's own face, k > 0
  // the k-th alternative face).
  int backStyle = 0, faceStyle = 0;
  // Drag layer: while dragged the card leaves its hand slot for the top layer.
  bool inDragLayer = false;
  int dragLastParent = -1;  // the slot it came from

  CardId Id() const { return {type, number}; }
  bool SameAs(const Card& other) const { return type == other.type && number == other.number; }
};

}  // namespace hokm
