/*
 * Turns a position into yes/no trick races and reads the hand's points off their answers. Prepare
 * runs first, translating plain cards to effective ranks and setting hakemTeam_; Evaluate then
 * picks each race through goalTeam_ and kind_. The table, node count and abort flag outlast a
 * call, so a value means nothing if the flag was raised on the way.
 */
#include "engine/solver/double_dummy.h"

#include <cassert>
#include <utility>

#include "engine/solver/play_out.h"

namespace hokm::solver {

DoubleDummy::DoubleDummy(int tableBits) : table_(tableBits) {}

void DoubleDummy::Prepare(const Position& p, SearchState& s) {
  assert(CheckPosition(p).empty());
  hakemTeam_ = TeamOfSeat(p.hakem);
  for (int i = 0; i < kSeats; ++i) s.hands[i] = MapRanks(p.hands[i], p.variant, true);
  s.trump = p.trump;
  s.leader = p.leader;
  s.size = 0;
  s.table = 0;
  // Replaying the cards on the table keeps one path for the trick-winner rule.
  for (int i = 0; i < p.trickSize; ++i) {
    int card = MapCard(p.trick[i], p.variant, true);
    // The hands no longer hold the table's cards, so each goes back before it is replayed.
    s.hands[s.ToMove()] |= Bit(card);
    s.Play(card);
  }
}

int DoubleDummy::Evaluate(const SearchState& s, const int tricks[2], int team, int* margin) {
  int other = 1 - team;
  if (margin) *margin = 0;
  if (tricks[team] >= kTricksToWin) return HandPoints(tricks[other], hakemTeam_ == other);
  if (tricks[other] >= kTricksToWin) return -HandPoints(tricks[team], hakemTeam_ == team);
  goalTeam_ = team;
  kind_ = kCount;
  // At 5 tricks to 4 the team needs 2 before the others take 3. The two sum to one more than the
  // tricks left, so exactly one side gets there.
  int need = kTricksToWin - tricks[team], allow = kTricksToWin - tricks[other];
  bool win = Race(s, need, allow);
  if (margin) {
    // One trick to spare, or one trick short of even that: the same race one trick further.
    if (win)
      *margin = allow == 1 || Race(s, need + 1, allow - 1) ? 1 : 0;
    else
      *margin = need == 1 || !Race(s, need - 1, allow + 1) ? -1 : 0;
  }
  int winner = win ? team : other, loser = 1 - winner;
  int points = 1;
  if (tricks[loser] == 0) {
    // A kot: can the winners take every trick they still need, one after the other?
    goalTeam_ = winner;
    // Sweep bounds are kept per winning team, apart from the trick counts; allowing 1 ends the
    // race at the first lost trick.
    kind_ = winner == 0 ? kSweep0 : kSweep1;
    if (Race(s, kTricksToWin - tricks[winner], 1)) points = HandPoints(0, hakemTeam_ == loser);
  }
  return win ? points : -points;
}

int DoubleDummy::Value(const Position& p, int team) {
  SearchState s;
  Prepare(p, s);
  return Evaluate(s, p.tricks, team);
}

DoubleDummy::Bounded DoubleDummy::BoundedValue(const Position& p, int team, uint64_t nodeLimit) {
  const uint64_t outer = nodeLimit_;
  const bool abortedBefore = aborted_;
  aborted_ = false;
  // nodes_ is a running total, so the limit is added to it, capped so that a huge limit cannot
  // wrap round to a small one.
  nodeLimit_ = nodeLimit > UINT64_MAX - nodes_ ? UINT64_MAX : nodes_ + nodeLimit;
  int value = Value(p, team);
  bool exact = !aborted_;
  nodeLimit_ = outer;
  aborted_ = abortedBefore;
  if (exact) return {value, true};
  return {PlayOut(p, team), false};
}

int DoubleDummy::MoveValues(const Position& p, MoveValue out[kRanks]) {
  SearchState s;
  Prepare(p, s);
  int seat = p.ToMove(), team = TeamOfSeat(seat);
  Mask legal = MapRanks(LegalCards(p), p.variant, true);
  Mask live = s.Live();
  int repValue[kSuits * kRanks], repMargin[kSuits * kRanks] = {};
  Mask solved = 0;
  int n = 0;
  for (Mask m = legal; m; m &= m - 1) {
    int card = Lowest(m);
    // With the 6 gone, a held 5 and 7 form one run and share the 5's search.
    int rep = RunBottom(s.hands[seat], live, card);
    if (!(solved & Bit(rep))) {
      SearchState c = s;
      int tricks[2] = {p.tricks[0], p.tricks[1]};
      int took = c.Play(rep);
      if (took >= 0) ++tricks[took];
      repValue[rep] = Evaluate(c, tricks, team, margins_ ? &repMargin[rep] : nullptr);
      solved |= Bit(rep);
    }
    // Under naras effective rank 0 maps back to 12, so a suit comes out descending until sorted
    // below.
    out[n++] = {MapCard(card, p.variant, false), repValue[rep], repMargin[rep]};
  }
  // Back in plain card order for the caller.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && out[j].card < out[j - 1].card; --j) std::swap(out[j], out[j - 1]);
  return n;
}

}  // namespace hokm::solver
