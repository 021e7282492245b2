// Card motion as the flow uses it. With a view that draws cards the motion routines move
// the cards frame by frame; headless, a card jumps to where its motion ends and the flow
// waits exactly as long, so timings, sounds and random draws are the same either way.
#include "engine/card_motion.h"
#include "engine/game_manager.h"
#include "engine/hand_layout.h"

namespace hokm {
namespace {
void Snap(Card& card, const Pose& target, float scale, float rotation) {
  card.pose = target;
  card.pose.rotation = rotation;
  card.scale = scale;
}
}  // namespace

Routine GameManager::MoveCard(Card& card, Pose target, float scale, double t, float rotation) {
  if (Draws()) {
    co_await GoToPositionWithScale(card, target, scale, t, rotation);
    co_return;
  }
  Snap(card, target, scale, rotation);
  if (t > 0) co_await WaitForSeconds{t};
}

// The drawn motions, and their headless twins that put the card where the motion ends and
// return how long the flow waits for it.
Routine GameManager::DealCard(Card& card, Pose target, double t, bool faceUp) {
  if (faceUp) {
    co_await PutCardToHand(card, target, 1, t, target.rotation);
  } else {
    view->PlayShoveSound();
    co_await GoToPositionWithScale(card, target, 1, t, target.rotation);
  }
}

double GameManager::DealCardNow(Card& card, double t, bool faceUp) {
  view->PlayShoveSound();
  card.scale = 1;
  card.faceUp = faceUp;
  return faceUp ? 2 * t : t;
}

Routine GameManager::ShowSearchCard(Card& card, Pose target, double t) {
  co_await PutCardToSetHokm(card, target, 1, t);
}

double GameManager::ShowSearchCardNow(Card& card, Pose target, double t) {
  view->PlayShoveSound();
  Snap(card, target, 1, 0);
  card.faceUp = true;
  return 2 * t;
}

Routine GameManager::LandCard(Card& card, Pose target, double t) {
  co_await PlaceCardFromOtherPlayer(card, target, 1, t);
}

double GameManager::LandCardNow(Card& card, Pose target, double t) {
  view->PlayShoveSound();
  Snap(card, target, 1, static_cast<float>(rng->Range(-7, 7)));
  card.faceUp = true;
  return 2 * t;
}

// Gathers a trick at the centre, turns it face down and sends it to pile place `place`.
Routine GameManager::MoveTrick(const std::vector<Card*>& cards, int place, int team, double t) {
  const Pose centre{0, 0, 0, 0};
  const Pose pile = (team == 1 ? layout.team1ResultPositions : layout.team2ResultPositions)[place];
  const float firstScale = cards.empty() ? 1 : cards[0]->scale;
  const bool draws = Draws();
  for (Card* c : cards) {
    if (draws)
      BeginMove(*c, centre, firstScale, t, 0);
    else
      Snap(*c, centre, firstScale, 0);
  }
  co_await WaitForSeconds{t};
  if (draws) {
    for (Card* c : cards) EndMove(*c);
    // The four flips run together; each routine ends after `t`.
    for (Card* c : cards) scheduler->Start(RotateToBackAnimation(*c, t), owner);
  }
  view->PlayShoveSound();
  if (!draws)
    for (Card* c : cards) c->faceUp = false;
  co_await WaitForSeconds{t};
  for (Card* c : cards) {
    if (draws)
      BeginMove(*c, pile, 0.4f, t, pile.rotation);
    else
      Snap(*c, pile, 0.4f, pile.rotation);
  }
  co_await WaitForSeconds{t};
  if (draws)
    for (Card* c : cards) EndMove(*c);
}

// Closes the gap in a hand after a play; runs alongside the flow. Headless nothing shows the
// hand, so nothing needs to move.
void GameManager::RelayHand(int seat, double t) {
  if (!Draws() || players[seat].cards.empty()) return;
  scheduler->Start(CorrectHandsCardAfterPlace(*this, seat, t), owner);
}

void GameManager::StackDeck() {
  for (Card& c : allCards) {
    c.pose = Pose{};
    c.scale = 0.8f;
    c.faceUp = false;
    c.slotIndex = -1;
  }
}

}  // namespace hokm
