#include "engine/solver/expert.h"

#include <algorithm>
#include <cassert>

#include "engine/solver/plain_play.h"
#include "engine/solver/trump_hint.h"

namespace hokm::solver {

Expert::Expert(ExpertOptions options)
    : options_(options), solver_(options.tableBits), rng_(options.seed) {}

ExpertChoice Expert::ChooseCard(const SeatView& view, const DealWeight& weigh) {
  using Clock = DoubleDummy::Clock;
  assert(CheckView(view).empty());
  Clock::time_point start = BudgetNow(options_.threadCpu);
  auto budget = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(options_.budgetMs));
  Clock::time_point deadline = start + budget;
  ExpertChoice choice;
  auto finish = [&](int card) {
    choice.card = card;
    choice.elapsedMs =
        std::chrono::duration<double, std::milli>(BudgetNow(options_.threadCpu) - start).count();
    return choice;
  };

  Mask legal = LegalCards(view);
  // One card, or cards that are all one run once the played ones are gone: nothing to decide.
  Mask live = kDeck & ~view.played;
  for (int i = 0; i < view.trickSize; ++i) live |= Bit(view.trick[i]);
  Mask rankedLegal = MapRanks(legal, view.variant, true);
  Mask rankedOwn = MapRanks(view.ownHand, view.variant, true);
  Mask rankedLive = MapRanks(live, view.variant, true);
  int firstRun = RunBottom(rankedOwn, rankedLive, Lowest(rankedLegal));
  bool oneRun = true;
  for (Mask m = rankedLegal; m; m &= m - 1)
    if (RunBottom(rankedOwn, rankedLive, Lowest(m)) != firstRun) oneRun = false;
  if (oneRun) {
    choice.forced = true;
    return finish(Lowest(legal));
  }

  DealSampler sampler(HiddenOf(view));
  if (!sampler.Possible()) {
    choice.fallback = true;
    return finish(PlainPlay(view));
  }

  Position p;
  p.variant = view.variant;
  p.trump = view.trump;
  p.leader = view.leader;
  p.trickSize = view.trickSize;
  for (int i = 0; i < view.trickSize; ++i) p.trick[i] = view.trick[i];
  p.tricks[0] = view.tricks[0];
  p.tricks[1] = view.tricks[1];
  p.hakem = view.hakem;

  // The hint needs the hakem's whole hand: the sampled cards and the ones it played.
  const bool hinted =
      options_.trumpHint && view.variant == Variant::hokm && view.hakem != view.seat &&
      (view.playedBy[0] | view.playedBy[1] | view.playedBy[2] | view.playedBy[3]) == view.played;
  // With something to weigh the deals by, draw a pool of them first (cheap next to solving)
  // and solve deals drawn from it in proportion to their weights, so the time goes to the
  // deals that fit what the table has shown.
  std::vector<WeighedDeal>& pool = pool_;
  pool.clear();
  if (hinted || weigh) {
    Clock::time_point poolEnd = start + budget / 4;
    double sum = 0;
    while (static_cast<int>(pool.size()) < options_.poolSize &&
           (pool.size() < 8 || BudgetNow(options_.threadCpu) < poolEnd)) {
      WeighedDeal d;
      sampler.Draw(rng_, d.hands);
      d.hands[view.seat] = view.ownHand;
      double w = 1;
      if (hinted) w *= TrumpHintWeight(d.hands[view.hakem] | view.playedBy[view.hakem], view.trump);
      d.ruleCard = -1;
      if (weigh) {
        DealJudgement j = weigh(d.hands);
        w *= j.weight;
        d.ruleCard = j.ruleCard;
      }
      d.weight = w;
      sum += w;
      d.cumulative = sum;
      pool.push_back(d);
    }
    if (!(sum > 0)) pool.clear();
  }
  auto drawDeal = [&](Mask hands[kSeats]) {
    if (pool.empty()) {
      sampler.Draw(rng_, hands);
      hands[view.seat] = view.ownHand;
      return;
    }
    double u = rng_.Unit() * pool.back().cumulative;
    auto it = std::upper_bound(pool.begin(), pool.end(), u,
                               [](double x, const WeighedDeal& d) { return x < d.cumulative; });
    if (it == pool.end()) --it;
    for (int s = 0; s < kSeats; ++s) hands[s] = it->hands[s];
  };

  double total[kSuits * kRanks] = {};
  solver_.SetMargins(options_.marginWeight > 0);
  solver_.ResetAbort();
  solver_.SetDeadline(deadline, options_.threadCpu);
  Clock::duration slowest{0};
  while (choice.samples < options_.maxSamples) {
    Clock::time_point before = BudgetNow(options_.threadCpu);
    // Another deal is only worth starting if one like the slowest so far still fits.
    if (choice.samples > 0 && before + slowest > deadline) break;
    drawDeal(p.hands);
    MoveValue values[kRanks];
    int n = solver_.MoveValues(p, values);
    if (solver_.Aborted()) break;
    for (int i = 0; i < n; ++i)
      total[values[i].card] += values[i].value + options_.marginWeight * values[i].margin;
    ++choice.samples;
    slowest = std::max(slowest, BudgetNow(options_.threadCpu) - before);
  }
  solver_.ClearDeadline();
  solver_.ResetAbort();
  if (choice.samples < options_.minSamples) {
    // Too few solved deals to trust: the rule cards of the weighed pool vote.
    double votes[kSuits * kRanks] = {};
    double cast = 0;
    for (const WeighedDeal& d : pool)
      if (d.ruleCard >= 0 && (legal & Bit(d.ruleCard)))
        votes[d.ruleCard] += d.weight, cast += d.weight;
    if (cast > 0) {
      int best = -1;
      for (Mask m = legal; m; m &= m - 1)
        if (best < 0 || votes[Lowest(m)] > votes[best]) best = Lowest(m);
      choice.voted = true;
      return finish(best);
    }
  }
  if (choice.samples == 0) {
    choice.fallback = true;
    return finish(PlainPlay(view));
  }
  // The best total; among equals the lowest card by rank, a plain card before a trump, which
  // gives away the least.
  auto cost = [&](int c) {
    return (SuitOf(c) == view.trump ? kRanks : 0) + EffectiveRank(RankOf(c), view.variant);
  };
  int best = -1;
  for (Mask m = legal; m; m &= m - 1) {
    int c = Lowest(m);
    if (best < 0 || total[c] > total[best] || (total[c] == total[best] && cost(c) < cost(best)))
      best = c;
  }
  return finish(best);
}

}  // namespace hokm::solver
