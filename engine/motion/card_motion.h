#pragma once
#include <span>

#include "engine/motion/card.h"
#include "engine/motion/card_view.h"
#include "platform/runtime/routine.h"

namespace hokm {

class Random;

// Card motion. A routine records start, target and per-second rates on the card and waits the
// motion's duration in game time; UpdateCardMotion, run every frame for every card of a table
// that is drawn, moves the card between. The routine snaps the end values itself, so a table
// that is not drawn (no per-frame update) still ends every motion in the right place after the
// same waits.

// Moves x and y to `endPosition` (z is set at the end), scales to `scale` and turns about the
// viewing axis to `endRotation` in `moveTime`; at once when `moveTime` <= 0.
Routine GoToPositionWithScale(Card& card, Pose endPosition, float scale, double moveTime,
                              float endRotation);
// Flip face up / face down: lift, swell, turn edge-on, switch face at half time, settle back.
Routine RotateToShowAnimation(Card& card, double animTime);
Routine RotateToBackAnimation(Card& card, double animTime);

// Shove sound, the move, then a flip face up in the same time again.
Routine PutCardToHand(CardView& view, Card& card, Pose endPosition, float scale, double moveTime,
                      float endRotation);
Routine PutCardToSetHokm(CardView& view, Card& card, Pose endPosition, float scale,
                         double moveTime);
// As PutCardToSetHokm with a random whole rotation from -7 to 6 degrees.
Routine PlaceCardFromOtherPlayer(CardView& view, Random& rng, Card& card, Pose endPosition,
                                 float scale, double moveTime);

// Immediate.
void RotateToFront(Card& card);  // back hidden
void RotateToBack(Card& card);   // back shown
// Into the top drawing layer at 1.1 times size, remembering the slot it hung from.
void EnableDragMode(Card& card);
void DisableDragMode(Card& card);

// The two halves of GoToPositionWithScale without the wait, for several cards moving together.
// BeginMove returns the move's serial; EndMove with it does nothing once a newer move has
// started on the card (serial 0 ends whatever move runs).
unsigned BeginMove(Card& card, Pose endPosition, float scale, double moveTime, float endRotation);
void EndMove(Card& card, unsigned serial = 0);

// One frame of the running move and flip of a card; `dt` is the frame's game-time delta.
void UpdateCardMotion(Card& card, double dt);
// The same for every card of a table.
void UpdateTableMotion(std::span<Card> cards, double dt);

// Rotation read as the engine reports it (0..360) and brought into (-50, 310]: a card at 350
// degrees counts as -10, so turning it to 0 goes +10 rather than -350.
float WrapRotation310(float degrees);

}  // namespace hokm
