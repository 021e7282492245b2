// The alpha-beta search of the double-dummy solver: a yes/no race between the two teams.
#include "engine/solver/double_dummy.h"
#include "engine/solver/move_order.h"
#include "engine/solver/quick_tricks.h"

namespace hokm::solver {
namespace {

// A lead as the table keeps it: its suit and its place among the suit's live cards, so that it
// names the same card in every position of the same shape.
uint8_t RelativeLead(const SearchState& s, int card) {
  int below = Count(SuitCards(s.Live(), SuitOf(card)) & (Bit(card) - 1));
  return static_cast<uint8_t>(SuitOf(card) * 16 + below);
}

int LeadFromRelative(const SearchState& s, uint8_t lead) {
  Mask m = SuitCards(s.Live(), lead / 16);
  for (int i = 0; i < lead % 16 && m; ++i) m &= m - 1;
  if (!m) return -1;
  return RunBottom(s.hands[s.leader], s.Live(), Lowest(m));
}

// Per suit, how many live cards rank at or above the lowest card of `relevant` in that suit.
void TopsOf(const SearchState& s, Mask relevant, uint8_t tops[kSuits]) {
  Mask live = s.Live();
  for (int suit = 0; suit < kSuits; ++suit) {
    Mask r = SuitCards(relevant, suit);
    tops[suit] = r ? static_cast<uint8_t>(Count(SuitCards(live, suit) & ~(Bit(Lowest(r)) - 1))) : 0;
  }
}

}  // namespace

// `relevant` gets the cards whose ranks the answer depends on; for every other card only its
// suit and holder matter.
bool DoubleDummy::Race(const SearchState& s, int need, int allow, Mask& relevant) {
  relevant = 0;
  if ((++nodes_ & 1023) == 0 && (nodes_ > nodeLimit_ || BudgetNow(threadCpu_) > deadline_))
    aborted_ = true;
  if (aborted_) return false;

  Shape shape;
  int left = 0;
  // For a count race the bounds are on team 0's tricks, so one entry serves both teams.
  bool countForTeam1 = kind_ == kCount && goalTeam_ == 1;
  int hint = -1;
  if (s.size == 0) {
    left = Count(s.hands[s.leader]);
    int quick = QuickTricks(s, relevant);
    if (TeamOfSeat(s.leader) == goalTeam_ ? quick >= need : quick >= allow)
      return TeamOfSeat(s.leader) == goalTeam_;
    // The other team's top trumps take their tricks whenever they are played.
    if (kind_ == kCount && left - SureTrumpTricks(s, 1 - goalTeam_, relevant) < need) return false;
    shape = MakeShape(s.hands, s.leader, s.trump, kind_);
    TranspositionTable::Bounds b = table_.Find(shape, left);
    bool settled = true, answer = false;
    if (countForTeam1 ? b.upper <= left - need : b.lower >= need)
      answer = true;
    else if (!(countForTeam1 ? b.lower > left - need : b.upper < need))
      settled = false;
    if (settled) {
      relevant = TopCards(s.hands, b.tops);
      return answer;
    }
    relevant = 0;
    if (b.lead != TranspositionTable::kNoLead) hint = LeadFromRelative(s, b.lead);
  }

  int seat = s.ToMove();
  bool ours = TeamOfSeat(seat) == goalTeam_;
  int moves[kRanks];
  int n = OrderMoves(s, moves);
  if (hint >= 0)
    for (int i = 1; i < n; ++i)
      if (moves[i] == hint) std::swap(moves[0], moves[i]);
  int cutoff = -1;
  bool result = !ours;
  for (int i = 0; i < n; ++i) {
    SearchState c = s;
    int took = c.Play(moves[i]);
    bool r;
    Mask childRelevant = 0;
    if (took < 0) {
      r = Race(c, need, allow, childRelevant);
    } else {
      // The winner's rank decided the trick only if it beat a card of its own suit.
      Mask trick = s.table | Bit(moves[i]);
      if (Count(SuitCards(trick, SuitOf(c.winCard))) > 1) childRelevant = Bit(c.winCard);
      Mask deeper = 0;
      if (took == goalTeam_)
        r = need == 1 || Race(c, need - 1, allow, deeper);
      else
        r = allow > 1 && Race(c, need, allow - 1, deeper);
      childRelevant |= deeper;
    }
    if (aborted_) return false;
    if (r == ours) {
      result = ours;
      cutoff = moves[i];
      relevant = childRelevant;
      break;
    }
    relevant |= childRelevant;
  }

  if (s.size == 0) {
    TranspositionTable::Bounds b;
    b.upper = static_cast<uint8_t>(left);
    if (cutoff >= 0) b.lead = RelativeLead(s, cutoff);
    TopsOf(s, relevant, b.tops);
    if (countForTeam1) {
      if (result)
        b.upper = static_cast<uint8_t>(left - need);
      else
        b.lower = static_cast<uint8_t>(left - need + 1);
    } else {
      if (result)
        b.lower = static_cast<uint8_t>(need);
      else
        b.upper = static_cast<uint8_t>(need - 1);
    }
    table_.Narrow(shape, left, b);
  }
  return result;
}

}  // namespace hokm::solver
