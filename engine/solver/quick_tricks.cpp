#include "engine/solver/quick_tricks.h"

#include <algorithm>
#include <initializer_list>

namespace hokm::solver {
namespace {

// The top `count` cards of `m`.
Mask TopOf(Mask m, int count) {
  Mask out = 0;
  for (int i = 0; i < count && m; ++i) {
    out |= Bit(Highest(m));
    m &= ~Bit(Highest(m));
  }
  return out;
}

// How many of the highest cards of `suitLive` belong to `hand`, from the top down.
int TopRun(Mask suitLive, Mask hand) {
  int run = 0;
  for (Mask m = suitLive; m && (hand & Bit(Highest(m))); m &= ~Bit(Highest(m))) ++run;
  return run;
}

}  // namespace

namespace {

// Tricks `seat` cashes from the top of its suits while on lead. After a first trick in
// `crossed` (-1: none) that the seat won with its top card there, it has one card fewer on top
// of that suit and the opponents one card fewer in it.
int CashRuns(const SearchState& s, int seat, int crossed, Mask& used) {
  const int opponents[2] = {(seat + 1) & 3, (seat + 3) & 3};
  Mask live = s.Live();
  bool trumpGame = s.trump != kNoTrump;
  int total = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    Mask own = SuitCards(s.hands[seat], suit);
    int spent = suit == crossed ? 1 : 0;
    int run = TopRun(SuitCards(live, suit), own) - spent;
    if (run <= 0) continue;
    // An opponent out of the suit could ruff; while it still holds the suit it must follow.
    if (trumpGame && suit != s.trump)
      for (int o : opponents)
        if (SuitCards(s.hands[o], s.trump))
          run = std::min(run, Count(SuitCards(s.hands[o], suit)) - spent);
    if (run <= 0) continue;
    used |= TopOf(own, run + spent);
    total += run;
  }
  return total;
}

}  // namespace

int QuickTricks(const SearchState& s, Mask& used) {
  int leader = s.leader, partner = (leader + 2) & 3;
  used = 0;
  int best = CashRuns(s, leader, -1, used);
  // Or a low card to the partner's top card, and the partner cashes from there.
  Mask live = s.Live();
  for (int suit = 0; suit < kSuits; ++suit) {
    Mask suitLive = SuitCards(live, suit);
    if (!SuitCards(s.hands[leader], suit) || !(s.hands[partner] & Bit(Highest(suitLive)))) continue;
    bool safe = true;
    if (s.trump != kNoTrump && suit != s.trump)
      for (int o : {(leader + 1) & 3, (leader + 3) & 3})
        if (!SuitCards(s.hands[o], suit) && SuitCards(s.hands[o], s.trump)) safe = false;
    if (!safe) continue;
    Mask route = Bit(Highest(suitLive));
    int tricks = 1 + CashRuns(s, partner, suit, route);
    if (tricks > best) best = tricks, used = route;
  }
  return best;
}

int SureTrumpTricks(const SearchState& s, int team, Mask& used) {
  used = 0;
  if (s.trump == kNoTrump) return 0;
  Mask trumps = SuitCards(s.Live(), s.trump);
  if (!trumps) return 0;
  int holder = 0;
  while (!(s.hands[holder] & Bit(Highest(trumps)))) ++holder;
  if (TeamOfSeat(holder) != team) return 0;
  int run = TopRun(trumps, s.hands[holder]);
  used = TopOf(trumps, run);
  return run;
}

}  // namespace hokm::solver
