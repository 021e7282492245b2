#pragma once
// The Expert level: the solver's card choice (engine/solver/expert.h) for a seat of the table.
// The table it is shown holds every hand, but what it hands the solver is the seat's own view
// alone: its hand, the cards played, the voids shown, the trick counts. So the Expert does not
// cheat, unlike the Hard level.
#include <memory>
#include <optional>
#include <vector>

#include "engine/ai/ai.h"
#include "engine/ai/play_inference.h"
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
  // The sampling starts over from `seed` (see solver::Expert::Reseed).
  void Reseed(uint64_t seed);
  // Sets up the solver and its table (some megabytes, a few milliseconds) now, so that the
  // first decision's frame does not pay for them; later calls cost nothing.
  void Prepare() { Get(); }

  // Index into the seat's hand of the card to play; -1 when the seat holds no card. The whole
  // decision at once.
  int Choose(const AIView& view);

  // The same decision a slice at a time, for a frame loop that must keep drawing. Begin reads
  // the seat's view now and starts the budget (false when the seat holds no card: nothing to
  // decide); Work thinks for at most `sliceMs` (the rest of the decision when 0) and returns
  // true once the card is chosen; Chosen is then the card. A new Begin drops a decision under
  // way, so a table that closed mid-decision leaves nothing behind.
  bool Begin(const AIView& view);
  bool Work(double sliceMs);
  std::optional<CardId> Chosen() const { return chosen_; }
  bool Deciding() const { return deciding_; }

  // Time of each decision in milliseconds, on the budget's clock (wall time unless the options
  // say thread CPU time), from Begin to the card; kept only while `timeDecisions` is set (the
  // simulator measures; the game does not, so nothing grows over a long session).
  bool timeDecisions = false;
  std::vector<double> decisionMs;

 private:
  solver::Expert& Get();

  solver::ExpertOptions options_;
  std::unique_ptr<solver::Expert> expert_;
  // The decision under way: what the deals are weighed by, and the card once chosen.
  std::optional<PlayInference> inference_;
  bool deciding_ = false;
  std::optional<CardId> chosen_;
};

}  // namespace hokm
