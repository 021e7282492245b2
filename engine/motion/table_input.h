#pragma once
#include <array>
#include <functional>

#include <span>

#include "engine/rules/card_type.h"

namespace hokm {

class Card;

// What the drag layer asks of the table it serves.
class DropRules {
 public:
  virtual ~DropRules() = default;
  // The match is under way, it is seat 0's turn and its input is not locked.
  virtual bool CanPlay() const = 0;
  // The card is in seat 0's hand.
  virtual bool CanDrag(const Card& card) const = 0;
  // Seat 0 may play the card now (follow suit).
  virtual bool CanPlaceCard(const Card& card) const = 0;
  // The card's position in seat 0's hand, -1 when it is not there.
  virtual int IndexInHand(const Card& card) const = 0;
};

// Per hand card of seat 0: what its pointer events have allowed so far.
struct DragHandler {
  Card* card = nullptr;
  bool dragPermission = false;
  bool canDrag = true;
  bool isInDragCard = false;  // this card's drag has begun
  bool fingerPermision = true;
  bool disabledPointing = false;
  bool isBeginDrag = false;
  float z = 0;
};

// Picking up a card of seat 0 and dropping it on the table. A pointer layer hit-tests the
// cards and the drop area and calls these with the pointer already in table world units.
class TableInput {
 public:
  // `cards` are the table's 52 cards, suit-major.
  TableInput(DropRules& table, std::span<Card> cards);

  // Called when a legal card is dropped on the table.
  std::function<void(Card&)> placeCard;
  // Set only in an online game against a person: tells the other side the card's index in
  // seat 0's hand.
  std::function<void(int index)> sendIndex;

  void PointerDown(Card& card);
  void BeginDrag(Card& card);
  void Drag(Card& card, float worldX, float worldY);
  // The drop area received `card`.
  void Drop(Card& card);
  void EndDrag(Card& card);
  void PointerUp(Card& card);

  DragHandler& HandlerOf(const Card& card);

  // Shared drag state.
  Card* dragCard = nullptr;
  bool isInDragging = false;
  Card* lastCardSelected = nullptr;
  float lastItemSelectedFirstPosition_x = 0, lastItemSelectedFirstPosition_y = 0,
        lastItemSelectedFirstPosition_z = 0;
  bool dropPermision = false;
  bool isPlacedOnSlot = false;
  bool isFingerDown = false;
  bool noPic = false;  // the "may not play this card" marker is shown

 private:
  // Turn, lock and no other drag running.
  bool MayStartDrag() const;
  // Puts the dragged card back where it was picked up and forgets the drag.
  void CancelDrag();
  DropRules& table_;
  std::array<DragHandler, kDeckSize> handlers_{};
};

}  // namespace hokm
