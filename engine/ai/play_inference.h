#pragma once
// What the other seats' plays tell about their hands. Which cards a seat played, and when, is
// seen by everyone; replaying the hand on a sampled deal shows whether a player who plays like
// the Hard level would have played those cards from those hands. Deals under which the
// opponents' plays make sense weigh more. This only reads what the seat may see: the history
// of the hand and its own cards; the hands it replays are the sampled ones.
#include <vector>

#include "engine/ai/ai.h"
#include "engine/rules/table.h"
#include "engine/solver/card_mask.h"
#include "platform/runtime/random.h"

namespace hokm {

class PlayInference {
 public:
  // The history of the hand on `table` as `seat` sees it: both won piles and the trick.
  PlayInference(const Table& table, int seat);

  // False when the piles do not chain into one history (the weight is then always 1).
  bool Usable() const { return usable_; }
  // The weight of a deal: a factor for every play of an opponent that the Hard level would not
  // have made from the deal's hands. `hands` are the four hands as they are now. `ruleCard`,
  // when given, gets the card (solver id) the Hard level would play now for the seat, or -1.
  double Weight(const solver::Mask hands[kSeatCount], int* ruleCard = nullptr);

 private:
  int seat_;
  GameType gameType_;
  CardType hokm_;
  int hakem_;
  bool usable_ = true;
  std::vector<PlayedCard> history_;  // every card of the hand so far, in the order played
  solver::Mask playedBy_[kSeatCount] = {};
  Table scratch_;
  Random rng_{1};
};

}  // namespace hokm
