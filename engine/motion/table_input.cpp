/*
 * Turns pointer events into dragging one hand card and playing it. A press grants permission,
 * BeginDrag confirms it, and the first Drag lifts the card and records its place; Drop then plays
 * it, or EndDrag puts it back. Drop has to come before EndDrag, which clears the dragged card that
 * Drop checks for. Per-card handlers hold the permissions, while the dragged card and finger state
 * are shared, so a second finger can cancel the first one's drag.
 */
#include "engine/motion/table_input.h"

#include "engine/motion/card.h"
#include "engine/motion/card_motion.h"

namespace hokm {

TableInput::TableInput(DropRules& table, std::span<Card> cards) : table_(table) {
  for (int i = 0; i < kDeckSize && i < static_cast<int>(cards.size()); ++i)
    handlers_[i].card = &cards[i];
}

// Handlers are ordered by suit, then number: suit index 2 and number 5 give 2 * 13 + 5 = 31. The
// constructor's cards must follow the same order for each handler to point at its own card.
DragHandler& TableInput::HandlerOf(const Card& card) {
  return handlers_[SuitIndex(card.type) * kHandSize + card.number];
}

bool TableInput::MayStartDrag() const {
  return table_.CanPlay() && !isInDragging;
}

void TableInput::CancelDrag() {
  noPic = false;
  if (dragCard) {
    Card& card = *dragCard;
    DisableDragMode(card);
    card.pose.x = lastItemSelectedFirstPosition_x;
    card.pose.y = lastItemSelectedFirstPosition_y;
    card.pose.z = lastItemSelectedFirstPosition_z;
    DragHandler& h = HandlerOf(card);
    // The first finger's further drag events must not pick the card up again.
    h.dragPermission = false;
    h.fingerPermision = false;
    h.isInDragCard = false;
    h.isBeginDrag = false;
  }
  dragCard = nullptr;
  isInDragging = false;
}

void TableInput::PointerDown(Card& card) {
  DragHandler& h = HandlerOf(card);
  if (h.disabledPointing) return;
  if (isFingerDown) {
    // A second finger: cancels the first one's drag and starts nothing.
    h.dragPermission = false;
    isFingerDown = false;
    CancelDrag();
    return;
  }
  isFingerDown = true;
  h.fingerPermision = true;
  h.dragPermission = MayStartDrag();
}

void TableInput::BeginDrag(Card& card) {
  DragHandler& h = HandlerOf(card);
  if (!MayStartDrag() || !table_.CanDrag(card) || !h.dragPermission || !h.fingerPermision) return;
  h.isBeginDrag = true;
  h.z = card.pose.z;
}

void TableInput::Drag(Card& card, float worldX, float worldY) {
  DragHandler& h = HandlerOf(card);
  if (!h.isInDragCard) {
    if (!MayStartDrag() || !h.canDrag || !h.isBeginDrag || !table_.CanDrag(card)) return;
    // Saved before EnableDragMode sets the depth to 0, so that a cancelled drag can restore all
    // three coordinates.
    lastItemSelectedFirstPosition_x = card.pose.x;
    lastItemSelectedFirstPosition_y = card.pose.y;
    lastItemSelectedFirstPosition_z = card.pose.z;
    dragCard = &card;
    isInDragging = true;
    EnableDragMode(card);
    // Judged once, when the card is lifted; Drop relies on this stored answer and does not ask
    // again.
    dropPermision = table_.CanPlaceCard(card);
    noPic = !dropPermision;
    isPlacedOnSlot = false;
    lastCardSelected = &card;
    h.isInDragCard = true;
  } else if (dragCard != &card) {
    return;
  }
  card.pose.x = worldX;
  card.pose.y = worldY;
}

void TableInput::Drop(Card& card) {
  if (!lastCardSelected || !table_.CanPlay() || !isInDragging || &card != lastCardSelected ||
      dragCard != &card || !dropPermision)
    return;
  if (sendIndex) sendIndex(table_.IndexInHand(*lastCardSelected));
  // The card leaves the drag layer for the table where it was dropped.
  card.inDragLayer = false;
  // The remembered slot is forgotten and DisableDragMode is not called, since that would hang the
  // played card back in the hand.
  card.dragLastParent = -1;
  HandlerOf(card).isInDragCard = false;
  HandlerOf(card).isBeginDrag = false;
  dragCard = nullptr;
  isInDragging = false;
  isPlacedOnSlot = true;
  isFingerDown = false;
  if (placeCard) placeCard(card);
}

void TableInput::EndDrag(Card& card) {
  noPic = false;
  DragHandler& h = HandlerOf(card);
  if (!isPlacedOnSlot && h.isInDragCard && dragCard == &card) {
    CancelDrag();
    // CancelDrag withdrew this along with the drag permission; the latter stays off until the next
    // press, so the card cannot be picked up again before then.
    h.fingerPermision = true;
  }
  if (dragCard == &card) {
    dragCard = nullptr;
    isInDragging = false;
  }
  h.isInDragCard = false;
  h.isBeginDrag = false;
}

void TableInput::PointerUp(Card& card) {
  isFingerDown = false;
}

}  // namespace hokm
