/*
 * Carries out each card motion in one of two ways, picked by Drawn(). Drawn, it starts or returns
 * a routine that sets the move up, and Update advances the card frame by frame. Headless, Snap
 * writes the end pose at once and the returned wait only lets the same time pass. MoveTrick
 * interleaves both ways in a single routine, and RelayHand starts its work on the scheduler under
 * owner_ instead of handing back a wait.
 */
#include "engine/motion/table_motion.h"

#include "engine/motion/card_motion.h"
#include "engine/motion/hand_layout.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm {
namespace {
// `rotation` replaces target.rotation, and the face is left alone, so callers that turn the card
// set faceUp themselves.
void Snap(Card& card, const Pose& target, float scale, float rotation) {
  card.pose = target;
  card.pose.rotation = rotation;
  card.scale = scale;
}
}  // namespace

TableMotion::TableMotion(std::array<Card, kDeckSize>& cards, TableLayout& layout, Random& rng,
                         Scheduler& scheduler, uint64_t owner)
    : cards_(cards), layout_(layout), rng_(rng), scheduler_(scheduler), owner_(owner) {}

// The view is asked once, here, so it has to be set before this call: a drawing view set later
// gets no frame updates.
void TableMotion::StartFrames() {
  if (Drawn()) scheduler_.AddUpdate([this](double dt) { Update(dt); }, owner_);
}

void TableMotion::Update(double dt) {
  UpdateTableMotion(cards_, dt);
}

MotionWait TableMotion::ShowSearchCard(Card& card, Pose target, double t) {
  if (Drawn()) return MotionWait(PutCardToSetHokm(*view_, card, target, 1, t));
  view_->PlayShoveSound();
  Snap(card, target, 1, 0);
  card.faceUp = true;
  return MotionWait(2 * t);
}

Routine TableMotion::DrawDeal(Card& card, Pose target, double t, bool faceUp) {
  if (faceUp) {
    co_await PutCardToHand(*view_, card, target, 1, t, target.rotation);
  } else {
    // PutCardToHand plays the shove itself; the plain move does not, so the face-down branch plays
    // it here.
    view_->PlayShoveSound();
    co_await GoToPositionWithScale(card, target, 1, t, target.rotation);
  }
}

MotionWait TableMotion::DealCard(Card& card, int seat, int index, double t) {
  card.slotIndex = index;
  card.handsCardIndex = index;
  const bool faceUp = seat == 0;
  if (Drawn()) {
    const auto& full = seat == 0 ? layout_.player1CardPositions : layout_.anotherCardPositions;
    // The world pose is worked out before the routine starts, so the anchor may move to another
    // seat while the card is still travelling.
    return MotionWait(DrawDeal(card, layout_.World(full[index]), t, faceUp));
  }
  // Headless the card's pose is not read before its hand is laid out.
  view_->PlayShoveSound();
  card.scale = 1;
  card.faceUp = faceUp;
  return MotionWait(faceUp ? 2 * t : t);
}

MotionWait TableMotion::MoveCard(Card& card, Pose target, float scale, double t, float rotation) {
  if (Drawn()) return MotionWait(GoToPositionWithScale(card, target, scale, t, rotation));
  Snap(card, target, scale, rotation);
  return MotionWait(t);
}

MotionWait TableMotion::LandCard(Card& card, Pose target, double t) {
  if (Drawn()) return MotionWait(PlaceCardFromOtherPlayer(*view_, rng_, card, target, 1, t));
  view_->PlayShoveSound();
  Snap(card, target, 1, static_cast<float>(rng_.Range(-7, 7)));
  card.faceUp = true;
  return MotionWait(2 * t);
}

// `place` indexes a pile of seven, so it must be 0 to 6, and any team but 1 goes to team 2's pile.
// All four pointers are dereferenced and must be set.
Routine TableMotion::MoveTrick(std::array<Card*, kSeatCount> cards, int place, int team, double t) {
  const Pose centre{0, 0, 0, 0};
  const Pose pile =
      (team == 1 ? layout_.team1ResultPositions : layout_.team2ResultPositions)[place];
  const float firstScale = cards[0]->scale;
  const bool drawn = Drawn();
  for (Card* c : cards) {
    if (drawn)
      BeginMove(*c, centre, firstScale, t, 0);
    else
      Snap(*c, centre, firstScale, 0);
  }
  co_await WaitForSeconds{t};
  if (drawn) {
    // The gathering move is closed before the flips start, because a flip shifts the card and its
    // scale and then returns to where it began.
    for (Card* c : cards) EndMove(*c);
    // The four flips run together; each routine ends after `t`.
    for (Card* c : cards) scheduler_.Start(RotateToBackAnimation(*c, t), owner_);
  }
  view_->PlayShoveSound();
  if (!drawn)
    for (Card* c : cards) c->faceUp = false;
  // The flips run as routines of their own, so this wait is what keeps the move to the pile from
  // starting while they are still turning.
  co_await WaitForSeconds{t};
  for (Card* c : cards) {
    if (drawn)
      BeginMove(*c, pile, 0.4f, t, pile.rotation);
    else
      Snap(*c, pile, 0.4f, pile.rotation);
  }
  co_await WaitForSeconds{t};
  if (drawn)
    for (Card* c : cards) EndMove(*c);
}

void TableMotion::RelayHand(int seat, const std::vector<CardId>& hand, double t) {
  if (!Drawn() || hand.empty()) return;
  std::vector<Card*> shown;
  for (const CardId& id : hand) shown.push_back(&cards_[id.Index()]);
  // The routine owns its list of pointers, so the hand may change while the cards are moving.
  scheduler_.Start(CorrectHandsCardAfterPlace(layout_, seat, std::move(shown), t), owner_);
}

void TableMotion::StackDeck() {
  for (Card& c : cards_) {
    c.pose = Pose{};
    c.scale = 0.8f;
    c.faceUp = false;
    c.slotIndex = -1;
  }
}

}  // namespace hokm
