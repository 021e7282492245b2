#pragma once
#include "engine/card_type.h"
#include "engine/pose.h"

namespace hokm {

class GameManager;
class Player;

// Effective rank of a card number (0 = two ... 12 = ace) under a variant; in every variant
// 12 is the top card of a suit.
constexpr int EffectiveRank(int number, GameType gameType) {
  switch (gameType) {
    case GameType::naras:
      return 12 - number;
    case GameType::taknaras:
      return number == kAce ? 12 : 11 - number;
    default:
      return number;
  }
}

// One of the 52 cards of a table. Created once with the table and moved between lists.
class Card {
 public:
  CardType type = CardType::Del;
  int number = 0;
  Player* player = nullptr;
  bool isActive = true;
  int handsCardIndex = 0;

  // Presentation state the rules touch (the motion model moves these).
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

  // The table the card belongs to; without one ranks are plain card numbers.
  const GameManager* table = nullptr;

  int getNumber() const;
  // True when this card beats `other` in the trick now on the table.
  bool bigger(const Card& other) const;
  bool SameAs(const Card& other) const { return type == other.type && number == other.number; }
};

}  // namespace hokm
