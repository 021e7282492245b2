#pragma once
// The Expert's choice of card: perfect-information Monte Carlo. It deals the cards it cannot
// see honestly (deal_sampler.h), solves every deal double-dummy for each of its legal cards, and
// plays the card with the best average hand points. It sees only a SeatView, never another
// seat's hand. Each decision has a time budget: it solves as many deals as fit, stops the solver
// at the deadline, and when not even one deal could be solved it plays PlainPlay's card.
// A decision can also be made a slice at a time (Begin, then Work until it answers), so that a
// frame loop keeps drawing while the Expert thinks; it then chooses what the whole decision at
// once would have chosen with the same time.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/solver/double_dummy.h"
#include "engine/solver/rng.h"
#include "engine/solver/seat_view.h"

namespace hokm::solver {

struct ExpertOptions {
  double budgetMs = 200;  // per decision, wall time on one core
  // For a caller that decides a slice at a time (Begin, Work): how long one slice thinks, 0 for
  // the whole decision at once. The table gives the Expert a slice of every frame, so its
  // animation runs on while the Expert thinks (at the client's 40 frames a second a frame
  // lasts 25 ms).
  double sliceMs = 10;
  // Measure the budget on the deciding thread's CPU time instead of wall time (for simulators
  // that share their cores).
  bool threadCpu = false;
  // When set, the budget is this many solver nodes a decision instead of a time, and the pool
  // is always drawn full: a decision is then the same on any machine at any load (for
  // simulators whose runs must repeat exactly).
  uint64_t nodeBudget = 0;
  int maxSamples = 48;  // deals per decision at most
  int tableBits = 18;   // the solver's table: 2^bits entries of 32 bytes
  // Weight of a card's trick margin (solver's SetMargins) beside its hand points: a card that
  // wins with a trick to spare in the deals is the safer one in the real hand.
  double marginWeight = 0;
  // Weigh each deal by how well the hakem's hand fits the trump it named (trump_hint.h).
  bool trumpHint = true;
  // Deals drawn and weighed before solving when there is a weight (at most a quarter of the
  // budget goes to drawing them).
  int poolSize = 256;
  // Below this many solved deals, the weighted vote of the pool's rule cards decides instead.
  int minSamples = 6;
  // For whoever supplies a DealWeight from the plays (engine/ai/play_inference.h).
  bool playInference = true;
  uint64_t seed = 1;
};

struct ExpertChoice {
  int card = -1;          // plain card id, legal for the view
  int samples = 0;        // deals solved
  bool forced = false;    // every legal card does the same: nothing to solve
  bool voted = false;     // too few deals were solved: the rule cards of the pool chose
  bool fallback = false;  // nothing else could choose in time: PlainPlay chose
  double value = 0;       // the card's mean hand points over the solved deals (none: 0)
  double elapsedMs = 0;
};

class Expert {
 public:
  explicit Expert(ExpertOptions options = {});
  // What a helper outside the solver makes of a sampled deal (all four hands as they are now):
  // how likely it makes what the table has shown, beyond the cards and voids the sampler
  // already respects (any non-negative scale), and the card a rule-based player would play
  // from it (-1: none).
  struct DealJudgement {
    double weight = 1;
    int ruleCard = -1;
  };
  using DealWeight = std::function<DealJudgement(const Mask hands[kSeats])>;

  using Clock = DoubleDummy::Clock;

  // The whole decision at once. Needs a view that passes CheckView; an impossible view (no
  // deal fits it) gets PlainPlay. `weigh`, when given, weighs the sampled deals (see
  // ExpertOptions::poolSize).
  ExpertChoice ChooseCard(const SeatView& view, const DealWeight& weigh = {});

  // The same decision a slice at a time. Begin starts it, and its budget, now (a decision
  // under way is dropped); `weigh` is kept until the decision ends. Work thinks until `until`
  // (on BudgetNow of the options' clock) or the budget's end, whichever comes first, and
  // returns true once the card is chosen; a deal whose solve the slice cut short is taken up
  // again by the next Work, the solver's table keeping what it had found. One decision at a
  // time per Expert.
  void Begin(const SeatView& view, DealWeight weigh = {});
  bool Work(Clock::time_point until);
  bool Deciding() const { return phase_ != Phase::kIdle && phase_ != Phase::kDone; }
  // The decision's outcome once Work has returned true.
  const ExpertChoice& Choice() const { return choice_; }

  const ExpertOptions& Options() const { return options_; }
  Clock::time_point Now() const { return BudgetNow(options_.threadCpu); }
  // Starts the deal sampling over from `seed`. The solver's table is kept, except with a node
  // budget: what the table holds changes how far a budget of nodes goes.
  void Reseed(uint64_t seed) {
    rng_.Seed(seed);
    if (options_.nodeBudget) solver_.ClearTable();
  }

 private:
  struct WeighedDeal {
    Mask hands[kSeats];
    double cumulative;  // sum of the weights up to this deal
    double weight;
    int ruleCard;
  };
  enum class Phase { kIdle, kPool, kSolve, kDone };

  bool Finish(int card);
  bool DrawPool(Clock::time_point until);
  bool Solve(Clock::time_point until);
  void DrawDeal(Mask hands[kSeats]);
  int Decide();

  ExpertOptions options_;
  DoubleDummy solver_;
  Rng rng_;

  // The decision under way.
  Phase phase_ = Phase::kIdle;
  SeatView view_;
  DealWeight weigh_;
  std::optional<DealSampler> sampler_;
  Position position_;  // the view's position; the hidden hands are each deal's
  Mask legal_ = 0;
  bool hinted_ = false;
  Clock::time_point start_, deadline_;
  std::vector<WeighedDeal> pool_;
  double poolSum_ = 0;
  double total_[kSuits * kRanks] = {};
  Clock::duration slowest_{0};
  bool dealPending_ = false;  // position_ holds a deal whose solve a slice cut short
  Clock::duration dealSpent_{0};
  // With a node budget: the solver's node count at which the decision ends, and the most
  // nodes one deal took.
  uint64_t nodeEnd_ = 0, slowestNodes_ = 0, dealStartNodes_ = 0;
  ExpertChoice choice_;
};

}  // namespace hokm::solver
