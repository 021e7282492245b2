/*
 * Moves and flips cards by recording start, target and per-second rates on the card, which the
 * per-frame update turns into small steps while a routine waits out the duration. Moves and flips
 * share the start, target, position-rate and scale-rate fields, so the combined routines await the
 * move before they begin the flip. A new move or timed flip raises a serial, and a routine that
 * wakes to find another serial leaves the card to its successor. Drag mode stands beside this and
 * changes slot, layer, depth and scale at once.
 */
#include "engine/motion/card_motion.h"

#include <cmath>

#include "platform/runtime/random.h"

namespace hokm {
namespace {
constexpr float kFlipLift = 0.3f;
constexpr float kFlipSwell = 1.1f;
constexpr float kFlipTurn = 90.0f;
constexpr float kDragScale = 1.1f;

// First half of a flip: towards the lifted, swollen, edge-on pose in `half` seconds.
void BeginFlipFirstHalf(Card& card, double half) {
  // The whole start pose is kept because the flip returns to it; EndFlip restores even the depth
  // and the viewing-axis rotation from here.
  card.firstPosition_x = card.pose.x;
  card.firstPosition_y = card.pose.y;
  card.firstPosition_z = card.pose.z;
  card.firstScale = card.scale;
  card.firstZRotation = card.pose.rotation;
  card.targetPosition_x = card.pose.x + kFlipLift;
  card.targetPosition_y = card.pose.y + kFlipLift;
  card.targetScale = card.firstScale * kFlipSwell;
  card.targetRotation_y = card.rotationY + kFlipTurn;
  // Rates are change per second. For a card at scale 1 and a half of 0.2 s, inv is 5, so the card
  // lifts 1.5 units, swells 0.5 and turns 450 degrees per second.
  const float inv = static_cast<float>(1.0 / half);
  card.co_x = kFlipLift * inv;
  card.co_y = kFlipLift * inv;
  card.co_drawScale = (card.targetScale - card.scale) * inv;
  card.co_rotateY = kFlipTurn * inv;
  card.flipTime = half;
  card.isInFlipFirstHalf = true;
}

// Second half: from wherever the first half left the card back to where it started.
void BeginFlipSecondHalf(Card& card, double half) {
  card.isInFlipFirstHalf = false;
  card.targetPosition_x = card.firstPosition_x;
  card.targetPosition_y = card.firstPosition_y;
  card.targetScale = card.firstScale;
  card.targetRotation_y = card.rotationY - kFlipTurn;
  const float inv = static_cast<float>(1.0 / half);
  // Measured from the present pose instead of reversing the first half's rates: a card that no
  // frame has advanced is still at its start, so these rates come out as 0.
  card.co_x = (card.targetPosition_x - card.pose.x) * inv;
  card.co_y = (card.targetPosition_y - card.pose.y) * inv;
  card.co_drawScale = (card.targetScale - card.scale) * inv;
  card.co_rotateY = -kFlipTurn * inv;
  card.flipTime = half;
  card.isInFlipSecondHalf = true;
}

// Writes the recorded start values back exactly, so neither rounding in the frame steps nor a lack
// of steps leaves the card displaced.
void EndFlip(Card& card) {
  card.isInFlipFirstHalf = card.isInFlipSecondHalf = false;
  card.flipTime = 0;
  card.rotationY = 0;
  card.pose =
      Pose{card.firstPosition_x, card.firstPosition_y, card.firstPosition_z, card.firstZRotation};
  card.scale = card.firstScale;
}

Routine Flip(Card& card, double animTime, bool faceUp) {
  if (animTime <= 0) {
    card.faceUp = faceUp;
    card.rotationY = 0;
    co_return;
  }
  const double half = animTime / 2;
  const unsigned serial = ++card.flipSerial;
  BeginFlipFirstHalf(card, half);
  co_await WaitForSeconds{half};
  // A newer timed flip has taken over the flip fields during the wait, so this one must neither
  // switch the face nor begin its second half.
  if (card.flipSerial != serial) co_return;
  card.faceUp = faceUp;
  BeginFlipSecondHalf(card, half);
  co_await WaitForSeconds{half};
  if (card.flipSerial == serial) EndFlip(card);
}
}  // namespace

// fmod keeps the sign of its input, so negative angles are first raised by 360: -7 becomes 353 and
// then -7 again, while -50 becomes 310 and stays there.
float WrapRotation310(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d > 310.0f ? d - 360.0f : d;
}

unsigned BeginMove(Card& card, Pose endPosition, float scale, double moveTime, float endRotation) {
  ++card.moveSerial;
  const float e = WrapRotation310(endRotation);
  card.targetPosition_x = endPosition.x;
  card.targetPosition_y = endPosition.y;
  card.targetPosition_z = endPosition.z;
  card.targetScale = scale;
  card.targetRotation_z = e;
  if (moveTime <= 0) {
    // The serial is already raised, so an older move still waiting will not pull the card back to
    // its own end after this snap.
    EndMove(card);
    return card.moveSerial;
  }
  card.firstPosition_x = card.pose.x;
  card.firstPosition_y = card.pose.y;
  card.firstPosition_z = card.pose.z;
  card.firstScale = card.scale;
  card.firstZRotation = card.pose.rotation;
  const float inv = static_cast<float>(1.0 / moveTime);
  card.co_x = (endPosition.x - card.pose.x) * inv;
  card.co_y = (endPosition.y - card.pose.y) * inv;
  card.co_drawScale = (scale - card.scale) * inv;
  // Both angles are wrapped before subtracting: from 350 to 5 in 0.5 s runs from -10 to 5, a rate
  // of 30 degrees per second rather than -690.
  card.co_rotate = (e - WrapRotation310(card.pose.rotation)) * inv;
  // Advance from the wrapped angle so the turn is the short one on screen as well.
  card.pose.rotation = WrapRotation310(card.pose.rotation);
  card.moveTime = moveTime;
  card.isInGoToPosition = true;
  return card.moveSerial;
}

void EndMove(Card& card, unsigned serial) {
  if (serial != 0 && serial != card.moveSerial) return;
  card.isInGoToPosition = false;
  card.moveTime = 0;
  // Depth and the exact end rotation are set here and not by the frame update, which finishes a
  // move with x, y and scale alone.
  card.pose = Pose{card.targetPosition_x, card.targetPosition_y, card.targetPosition_z,
                   card.targetRotation_z};
  card.scale = card.targetScale;
}

Routine GoToPositionWithScale(Card& card, Pose endPosition, float scale, double moveTime,
                              float endRotation) {
  const unsigned serial = BeginMove(card, endPosition, scale, moveTime, endRotation);
  if (moveTime <= 0) co_return;
  co_await WaitForSeconds{moveTime};
  EndMove(card, serial);
}

Routine RotateToShowAnimation(Card& card, double animTime) {
  return Flip(card, animTime, true);
}
Routine RotateToBackAnimation(Card& card, double animTime) {
  return Flip(card, animTime, false);
}

Routine PutCardToHand(CardView& view, Card& card, Pose endPosition, float scale, double moveTime,
                      float endRotation) {
  view.PlayShoveSound();
  // The flip has to wait for the move, since it takes the pose it finds as the one to settle back
  // to and overwrites the shared rates.
  co_await GoToPositionWithScale(card, endPosition, scale, moveTime, endRotation);
  co_await RotateToShowAnimation(card, moveTime);
}

Routine PutCardToSetHokm(CardView& view, Card& card, Pose endPosition, float scale,
                         double moveTime) {
  view.PlayShoveSound();
  co_await GoToPositionWithScale(card, endPosition, scale, moveTime, 0);
  co_await RotateToShowAnimation(card, moveTime);
}

Routine PlaceCardFromOtherPlayer(CardView& view, Random& rng, Card& card, Pose endPosition,
                                 float scale, double moveTime) {
  view.PlayShoveSound();
  const float rotation = static_cast<float>(rng.Range(-7, 7));
  co_await GoToPositionWithScale(card, endPosition, scale, moveTime, rotation);
  co_await RotateToShowAnimation(card, moveTime);
}

void RotateToFront(Card& card) {
  card.faceUp = true;
}
void RotateToBack(Card& card) {
  card.faceUp = false;
}

void EnableDragMode(Card& card) {
  card.scale = kDragScale;
  // A second call while dragging would otherwise replace the remembered slot with the -1 set
  // below.
  if (!card.inDragLayer) card.dragLastParent = card.slotIndex;
  card.slotIndex = -1;
  card.inDragLayer = true;
  card.pose.z = 0;
}

void DisableDragMode(Card& card) {
  // Without this check a card that is not being dragged would be hung on a slot remembered from an
  // earlier drag.
  if (card.inDragLayer) card.slotIndex = card.dragLastParent;
  card.inDragLayer = false;
  card.scale = 1;
}

void UpdateCardMotion(Card& card, double dt) {
  const float step = static_cast<float>(dt);
  if (card.isInGoToPosition && card.moveTime > 0) {
    card.moveTime -= dt;
    // The frame that uses up the time lands on the target instead of stepping past it. The moving
    // flag stays set until EndMove, but the spent time stops further steps.
    if (card.moveTime <= 0) {
      card.pose.x = card.targetPosition_x;
      card.pose.y = card.targetPosition_y;
      card.scale = card.targetScale;
    } else {
      card.pose.x += card.co_x * step;
      card.pose.y += card.co_y * step;
      card.scale += card.co_drawScale * step;
      card.pose.rotation += card.co_rotate * step;
    }
  }
  if ((card.isInFlipFirstHalf || card.isInFlipSecondHalf) && card.flipTime > 0) {
    card.flipTime -= dt;
    if (card.flipTime <= 0) {
      card.pose.x = card.targetPosition_x;
      card.pose.y = card.targetPosition_y;
      card.scale = card.targetScale;
      card.rotationY = card.targetRotation_y;
    } else {
      card.pose.x += card.co_x * step;
      card.pose.y += card.co_y * step;
      card.scale += card.co_drawScale * step;
      card.rotationY += card.co_rotateY * step;
    }
  }
}

void UpdateTableMotion(std::span<Card> cards, double dt) {
  for (Card& card : cards) UpdateCardMotion(card, dt);
}

}  // namespace hokm
