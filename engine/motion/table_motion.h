#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/motion/card.h"
#include "engine/motion/card_view.h"
#include "engine/motion/motion_wait.h"
#include "engine/motion/table_layout.h"
#include "platform/runtime/routine.h"

namespace hokm {

class Random;
class Scheduler;

// The motions of a table's cards, one call each, awaited by the flow. The view decides how a
// motion is shown: drawn, the card moves frame by frame (Update, every frame); headless, it
// snaps to where the motion ends. Either way the motion takes the same time, plays the same
// sounds and makes the same random draws, so a match runs alike drawn or not.
class TableMotion {
 public:
  // Flips that run beside a motion and hand relays run on `scheduler` under `owner`.
  TableMotion(std::array<Card, kDeckSize>& cards, TableLayout& layout, Random& rng,
              Scheduler& scheduler, uint64_t owner);

  // Where motions report their sounds and whether cards are drawn; none: silent, headless.
  void SetView(CardView* view) { view_ = view ? view : &CardView::Silent(); }
  bool Drawn() const { return view_->DrawsCards(); }
  // A drawn table's cards move every frame from now on (under the owner); headless nothing.
  void StartFrames();

  // A card of the hakem search: shove sound, to `target` and face up, 2 t in all.
  MotionWait ShowSearchCard(Card& card, Pose target, double t);
  // Hand card `index` of `seat` dealt to its slot of the full hand layout (the hand anchor is
  // on the seat): seat 0's face up taking 2 t, the others' face down taking t.
  MotionWait DealCard(Card& card, int seat, int index, double t);
  // Seat 0's card to where it is dropped, turned to `rotation`, in t.
  MotionWait MoveCard(Card& card, Pose target, float scale, double t, float rotation);
  // Another seat's card onto the table at `target` with a random turn, face up, 2 t in all.
  MotionWait LandCard(Card& card, Pose target, double t);
  // A trick gathered at the centre, turned face down and sent to place `place` of a team's
  // pile (1 or 2): 3 t in all.
  Routine MoveTrick(std::array<Card*, kSeatCount> cards, int place, int team, double t);
  // Closes the gap in a hand (its cards in hand order) after a play; runs beside the flow.
  // Headless nothing shows the hand, so nothing moves.
  void RelayHand(int seat, const std::vector<CardId>& hand, double t);
  // Every card face down on the deck at the centre.
  void StackDeck();

 private:
  void Update(double dt);
  Routine DrawDeal(Card& card, Pose target, double t, bool faceUp);

  std::array<Card, kDeckSize>& cards_;
  TableLayout& layout_;
  Random& rng_;
  Scheduler& scheduler_;
  uint64_t owner_;
  CardView* view_ = &CardView::Silent();
};

}  // namespace hokm
