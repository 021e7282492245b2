#pragma once
// The double-dummy solver: with every hand known, the outcome of the hand under best play by
// both teams, scored as the hand is scored (1, 2 for a kot, 3 for a kot against the hakem's
// team). It answers yes/no races (does a team take n tricks before the other takes m?) with
// alpha-beta over the cards, trying likely-best cards first, playing only one card of each run
// of cards that are equivalent once the played cards are gone, and remembering results at the
// start of every trick by the shape of the cards still held.
#include <chrono>
#include <cstdint>

#include "engine/solver/budget_clock.h"
#include "engine/solver/position.h"
#include "engine/solver/search_state.h"
#include "engine/solver/transposition_table.h"

namespace hokm::solver {

struct MoveValue {
  int card;    // plain card id
  int value;   // hand points for the mover's team, negative when it loses the hand
  int margin;  // with SetMargins: +1 a won hand with a trick to spare, -1 a lost hand that
               // lacks more than one trick, else 0
};

class DoubleDummy {
 public:
  using Clock = BudgetClock;

  // The transposition table holds 2^tableBits entries of 32 bytes.
  explicit DoubleDummy(int tableBits = 18);

  // Hand points for `team` (0: seats 0 and 2, 1: seats 1 and 3) under best play: +1, +2 or +3
  // when it wins the hand, -1, -2 or -3 when it loses it. The position must pass CheckPosition.
  int Value(const Position& p, int team);

  // The value of every legal card of the seat to move, for its team, in ascending card order.
  // Returns how many were written to `out` (at most 13). Equivalent cards share one search.
  int MoveValues(const Position& p, MoveValue out[kRanks]);

  // Value within a number of search nodes, so that no solve can run away (most full hands
  // solve in tens of milliseconds, a few take minutes): past `nodeLimit` nodes the search is
  // given up and the hand played out instead (play_out.h), and `exact` is false. What the
  // search found before it gave up stays in the table and is sound.
  struct Bounded {
    int value;
    bool exact;
  };
  Bounded BoundedValue(const Position& p, int team, uint64_t nodeLimit);

  // MoveValues also tells each card's margin (one more race a card).
  void SetMargins(bool on) { margins_ = on; }

  // Searches after the deadline stop at once and report Aborted(); their results are garbage.
  // The deadline is on BudgetNow(threadCpu).
  void SetDeadline(Clock::time_point deadline, bool threadCpu = false) {
    deadline_ = deadline;
    threadCpu_ = threadCpu;
  }
  void ClearDeadline() { deadline_ = Clock::time_point::max(); }
  bool Aborted() const { return aborted_; }
  void ResetAbort() { aborted_ = false; }

  // Searches also stop, the same way, once Nodes() passes `nodes` (counted since this solver
  // was made): a limit that gives the same outcome on any machine at any load.
  void SetNodeLimit(uint64_t nodes) { nodeLimit_ = nodes; }
  void ClearNodeLimit() { nodeLimit_ = UINT64_MAX; }
  uint64_t Nodes() const { return nodes_; }
  void ClearTable() { table_.Clear(); }

 private:
  // What the table's bounds are about, per kind of race: the tricks team 0 takes when the hand
  // is played out, or the run of tricks in a row team 0 (team 1) can take from here.
  enum Kind { kCount = 0, kSweep0 = 1, kSweep1 = 2 };

  void Prepare(const Position& p, SearchState& s);
  int Evaluate(const SearchState& s, const int tricks[2], int team, int* margin = nullptr);
  // Does goalTeam_ take `need` more tricks before the other team takes `allow`?
  bool Race(const SearchState& s, int need, int allow, Mask& relevant);
  bool Race(const SearchState& s, int need, int allow) {
    Mask relevant;
    return Race(s, need, allow, relevant);
  }

  TranspositionTable table_;
  int hakemTeam_ = 0;
  int goalTeam_ = 0;
  Kind kind_ = kCount;
  uint64_t nodes_ = 0;
  bool aborted_ = false;
  bool margins_ = false;
  bool threadCpu_ = false;
  uint64_t nodeLimit_ = UINT64_MAX;  // searches stop once nodes_ passes it
  Clock::time_point deadline_ = Clock::time_point::max();
};

}  // namespace hokm::solver
