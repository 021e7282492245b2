#include "engine/solver/quick_tricks.h"

#include <algorithm>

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

int QuickTricks(const SearchState& s, Mask& used) {
  int leader = s.leader;
  const int opponents[2] = {(leader + 1) & 3, (leader + 3) & 3};
  Mask live = s.Live();
  bool trumpGame = s.trump != kNoTrump;
  int total = 0;
  used = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    Mask own = SuitCards(s.hands[leader], suit);
    if (!own) continue;
    int run = TopRun(SuitCards(live, suit), own);
    if (!run) continue;
    // An opponent out of the suit could ruff; while it still holds the suit it must follow.
    if (trumpGame && suit != s.trump)
      for (int o : opponents)
        if (SuitCards(s.hands[o], s.trump)) run = std::min(run, Count(SuitCards(s.hands[o], suit)));
    used |= TopOf(own, run);
    total += run;
  }
  return total;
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
