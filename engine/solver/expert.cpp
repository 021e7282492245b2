#include "engine/solver/expert.h"

#include <algorithm>
#include <cassert>

#include "engine/solver/plain_play.h"
#include "engine/solver/trump_hint.h"

namespace hokm::solver {

Expert::Expert(ExpertOptions options)
    : options_(options), solver_(options.tableBits), rng_(options.seed) {}

ExpertChoice Expert::ChooseCard(const SeatView& view, const DealWeight& weigh) {
  Begin(view, weigh);
  while (!Work(Clock::time_point::max())) {
  }
  return choice_;
}

void Expert::Begin(const SeatView& view, DealWeight weigh) {
  assert(CheckView(view).empty());
  choice_ = {};
  start_ = Now();
  deadline_ = options_.nodeBudget
                  ? Clock::time_point::max()
                  : start_ + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(options_.budgetMs));
  nodeEnd_ = options_.nodeBudget ? solver_.Nodes() + options_.nodeBudget : UINT64_MAX;
  slowestNodes_ = 0;
  view_ = view;
  weigh_ = std::move(weigh);
  pool_.clear();
  poolSum_ = 0;
  std::fill(std::begin(total_), std::end(total_), 0.0);
  slowest_ = Clock::duration{0};
  dealPending_ = false;
  phase_ = Phase::kIdle;

  legal_ = LegalCards(view);
  // One card, or cards that are all one run once the played ones are gone: nothing to decide.
  Mask live = kDeck & ~view.played;
  for (int i = 0; i < view.trickSize; ++i) live |= Bit(view.trick[i]);
  Mask rankedLegal = MapRanks(legal_, view.variant, true);
  Mask rankedOwn = MapRanks(view.ownHand, view.variant, true);
  Mask rankedLive = MapRanks(live, view.variant, true);
  int firstRun = RunBottom(rankedOwn, rankedLive, Lowest(rankedLegal));
  bool oneRun = true;
  for (Mask m = rankedLegal; m; m &= m - 1)
    if (RunBottom(rankedOwn, rankedLive, Lowest(m)) != firstRun) oneRun = false;
  if (oneRun) {
    choice_.forced = true;
    Finish(Lowest(legal_));
    return;
  }

  sampler_.emplace(HiddenOf(view));
  if (!sampler_->Possible()) {
    choice_.fallback = true;
    Finish(PlainPlay(view));
    return;
  }

  Position& p = position_;
  p = Position{};
  p.variant = view.variant;
  p.trump = view.trump;
  p.leader = view.leader;
  p.trickSize = view.trickSize;
  for (int i = 0; i < view.trickSize; ++i) p.trick[i] = view.trick[i];
  p.tricks[0] = view.tricks[0];
  p.tricks[1] = view.tricks[1];
  p.hakem = view.hakem;

  // The hint needs the hakem's whole hand: the sampled cards and the ones it played.
  hinted_ =
      options_.trumpHint && view.variant == Variant::hokm && view.hakem != view.seat &&
      (view.playedBy[0] | view.playedBy[1] | view.playedBy[2] | view.playedBy[3]) == view.played;
  solver_.SetMargins(options_.marginWeight > 0);
  // With something to weigh the deals by, draw a pool of them first (cheap next to solving)
  // and solve deals drawn from it in proportion to their weights, so the time goes to the
  // deals that fit what the table has shown.
  phase_ = hinted_ || weigh_ ? Phase::kPool : Phase::kSolve;
}

bool Expert::Work(Clock::time_point until) {
  assert(phase_ != Phase::kIdle);
  if (phase_ == Phase::kPool && !DrawPool(until)) return false;
  if (phase_ == Phase::kSolve) return Solve(until);
  return phase_ == Phase::kDone;
}

bool Expert::Finish(int card) {
  choice_.card = card;
  choice_.elapsedMs = std::chrono::duration<double, std::milli>(Now() - start_).count();
  phase_ = Phase::kDone;
  weigh_ = {};  // it may hold on to what the caller owns
  return true;
}

// At most a quarter of the budget goes to the pool, and at least 8 deals are drawn.
bool Expert::DrawPool(Clock::time_point until) {
  const Clock::time_point poolEnd =
      options_.nodeBudget ? Clock::time_point::max() : start_ + (deadline_ - start_) / 4;
  bool drewOne = false;
  while (static_cast<int>(pool_.size()) < options_.poolSize) {
    Clock::time_point now = Now();
    if (pool_.size() >= 8 && now >= poolEnd) break;
    if (drewOne && now >= until) return false;
    WeighedDeal d;
    sampler_->Draw(rng_, d.hands);
    d.hands[view_.seat] = view_.ownHand;
    double w = 1;
    if (hinted_)
      w *= TrumpHintWeight(d.hands[view_.hakem] | view_.playedBy[view_.hakem], view_.trump);
    d.ruleCard = -1;
    if (weigh_) {
      DealJudgement j = weigh_(d.hands);
      w *= j.weight;
      d.ruleCard = j.ruleCard;
    }
    d.weight = w;
    poolSum_ += w;
    d.cumulative = poolSum_;
    pool_.push_back(d);
    drewOne = true;
  }
  if (!(poolSum_ > 0)) pool_.clear();
  phase_ = Phase::kSolve;
  return true;
}

void Expert::DrawDeal(Mask hands[kSeats]) {
  if (pool_.empty()) {
    sampler_->Draw(rng_, hands);
    hands[view_.seat] = view_.ownHand;
    return;
  }
  double u = rng_.Unit() * pool_.back().cumulative;
  auto it = std::upper_bound(pool_.begin(), pool_.end(), u,
                             [](double x, const WeighedDeal& d) { return x < d.cumulative; });
  if (it == pool_.end()) --it;
  for (int s = 0; s < kSeats; ++s) hands[s] = it->hands[s];
}

bool Expert::Solve(Clock::time_point until) {
  const Clock::time_point stop = std::min(until, deadline_);
  while (choice_.samples < options_.maxSamples) {
    Clock::time_point before = Now();
    if (!dealPending_) {
      // Another deal is only worth starting if one like the slowest so far still fits.
      if (choice_.samples > 0 &&
          (before + slowest_ > deadline_ || solver_.Nodes() + slowestNodes_ > nodeEnd_))
        break;
      DrawDeal(position_.hands);
      dealPending_ = true;
      dealSpent_ = Clock::duration{0};
      dealStartNodes_ = solver_.Nodes();
    }
    solver_.ResetAbort();
    solver_.SetDeadline(stop, options_.threadCpu);
    solver_.SetNodeLimit(nodeEnd_);
    MoveValue values[kRanks];
    int n = solver_.MoveValues(position_, values);
    Clock::time_point after = Now();
    dealSpent_ += after - before;
    if (solver_.Aborted()) {
      // Only the slice ran out: the same deal again in the next one.
      if (stop < deadline_ && after < deadline_ && solver_.Nodes() <= nodeEnd_) return false;
      break;
    }
    for (int i = 0; i < n; ++i)
      total_[values[i].card] += values[i].value + options_.marginWeight * values[i].margin;
    ++choice_.samples;
    slowest_ = std::max(slowest_, dealSpent_);
    slowestNodes_ = std::max(slowestNodes_, solver_.Nodes() - dealStartNodes_);
    dealPending_ = false;
  }
  solver_.ClearDeadline();
  solver_.ClearNodeLimit();
  solver_.ResetAbort();
  return Finish(Decide());
}

int Expert::Decide() {
  if (choice_.samples < options_.minSamples) {
    // Too few solved deals to trust: the rule cards of the weighed pool vote.
    double votes[kSuits * kRanks] = {};
    double cast = 0;
    for (const WeighedDeal& d : pool_)
      if (d.ruleCard >= 0 && (legal_ & Bit(d.ruleCard)))
        votes[d.ruleCard] += d.weight, cast += d.weight;
    if (cast > 0) {
      int best = -1;
      for (Mask m = legal_; m; m &= m - 1)
        if (best < 0 || votes[Lowest(m)] > votes[best]) best = Lowest(m);
      choice_.voted = true;
      return best;
    }
  }
  if (choice_.samples == 0) {
    choice_.fallback = true;
    return PlainPlay(view_);
  }
  // The best total; among equals the lowest card by rank, a plain card before a trump, which
  // gives away the least.
  auto cost = [&](int c) {
    return (SuitOf(c) == view_.trump ? kRanks : 0) + EffectiveRank(RankOf(c), view_.variant);
  };
  int best = -1;
  for (Mask m = legal_; m; m &= m - 1) {
    int c = Lowest(m);
    if (best < 0 || total_[c] > total_[best] || (total_[c] == total_[best] && cost(c) < cost(best)))
      best = c;
  }
  choice_.value = total_[best] / choice_.samples;
  return best;
}

}  // namespace hokm::solver
