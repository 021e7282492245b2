/*
 * Finds where the cards of a hand lie and starts the moves that take them there. Layout entries
 * are local to a hand anchor shared by the seats, so the anchor is put on the right seat before an
 * entry is turned into a world pose. Targets are computed before any wait, so a later change of
 * anchor does not affect moves already begun.
 */
#include "engine/motion/hand_layout.h"

#include <array>

#include "engine/motion/card_motion.h"

namespace hokm {
namespace {
// Rows are stored by hand length less one: card 2 of a 5-card hand is read from layouts[4][2].
Pose Entry(const std::array<std::array<Pose, 13>, 13>& layouts, int handLength, int index) {
  if (handLength < 1 || handLength > kHandSize || index < 0 || index >= handLength)
    return layouts[0][0];
  return layouts[handLength - 1][index];
}
}  // namespace

Pose GetHandPosition(const TableLayout& layout, int handLength, int index) {
  return Entry(layout.handCardsPosition, handLength, index);
}

Pose GetAnotherHandPosition(const TableLayout& layout, int handLength, int index) {
  return Entry(layout.anotherhandCardsPosition, handLength, index);
}

Pose HandPositionFor(const TableLayout& layout, int seat, int handLength, int index) {
  return seat == 0 ? GetHandPosition(layout, handLength, index)
                   : GetAnotherHandPosition(layout, handLength, index);
}

// An index outside the 13 entries falls back to entry 0 of the same seat's layout.
Pose FullHandPosition(const TableLayout& layout, int seat, int index) {
  const auto& full = seat == 0 ? layout.player1CardPositions : layout.anotherCardPositions;
  return index >= 0 && index < kHandSize ? full[index] : full[0];
}

Pose DealWorldPosition(TableLayout& layout, int seat, int index) {
  layout.PlaceHandAnchor(seat);
  return layout.World(FullHandPosition(layout, seat, index));
}

Routine CorrectHandsCardAfterPlace(TableLayout& layout, int playerCounter, std::vector<Card*> hand,
                                   double delayTime) {
  if (playerCounter < 0 || playerCounter >= kSeatCount) co_return;
  if (hand.empty()) co_return;
  layout.PlaceHandAnchor(playerCounter);
  const int n = static_cast<int>(hand.size());
  // The moves are started together and end together; the cards are kept here because the hand
  // may change while they run, and a card sent elsewhere meanwhile keeps its new move.
  std::array<Card*, kDeckSize> moving{};
  std::array<unsigned, kDeckSize> serials{};
  // Caps the loop at the size of the two arrays, while the layout is still looked up with the real
  // length n.
  const int count = n < kDeckSize ? n : kDeckSize;
  for (int i = count - 1; i >= 0; --i) {
    Card* card = hand[i];
    const Pose target = layout.World(HandPositionFor(layout, playerCounter, n, i));
    serials[i] = BeginMove(*card, target, card->scale, delayTime, target.rotation);
    moving[i] = card;
  }
  // BeginMove has already put the cards at their targets, so there is nothing to wait for or end.
  if (delayTime <= 0) co_return;
  co_await WaitForSeconds{delayTime};
  for (int i = 0; i < count; ++i) EndMove(*moving[i], serials[i]);
}

Routine DealCardToHand(TableLayout& layout, CardView& view, Card& card, int seat, int index,
                       float scale, double moveTime) {
  const Pose target = DealWorldPosition(layout, seat, index);
  card.slotIndex = index;
  card.handsCardIndex = index;
  if (seat == 0)
    co_await PutCardToHand(view, card, target, scale, moveTime, target.rotation);
  else {
    view.PlayShoveSound();
    co_await GoToPositionWithScale(card, target, scale, moveTime, target.rotation);
  }
}

}  // namespace hokm
