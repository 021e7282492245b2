#pragma once
// The Expert level: the solver's card choice (engine/solver/expert.h) for a seat of the table.
// The table it is shown holds every hand, but what it hands the solver is the seat's own view
// alone: its hand, the cards played, the voids shown, the trick counts. So the Expert does not
// cheat, unlike the Hard level.
#include <memory>
#include <vector>

#include "engine/ai/ai.h"
#include "engine/solver/expert.h"

namespace hokm {

// What `seat` may see of `table`, in the solver's terms. Reads the seat's own hand, the trick,
// both won piles, the void flags, the counts, the variant and the hakem; no other hand.
solver::SeatView SeatViewOf(const Table& table, int seat);

// One Expert per thread (the game has one; a simulator may run tables on several): its
// solver's table serves every seat and every deal.
class ExpertPlayer {
 public:
  static ExpertPlayer& Instance();

  // Options for the decisions from now on (the default budget is 200 ms a decision).
  void Configure(const solver::ExpertOptions& options);
  const solver::ExpertOptions& Options() const { return options_; }
  // The sampling starts over from `seed`; the solver's table is kept.
  void Reseed(uint64_t seed);

  // Index into the seat's hand of the card to play; -1 when the seat holds no card.
  int Choose(const AIView& view);

  // Wall time of each decision, in milliseconds, kept only while `timeDecisions` is set (the
  // simulator measures; the game does not, so nothing grows over a long session).
  bool timeDecisions = false;
  std::vector<double> decisionMs;

 private:
  solver::Expert& Get();

  solver::ExpertOptions options_;
  std::unique_ptr<solver::Expert> expert_;
};

}  // namespace hokm
