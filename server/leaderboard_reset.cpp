/*
 * Counts days and clears a board when its counter completes a cycle, one board after the other.
 * Daily supplies the rhythm and DailyStep does the work.
 */
#include "server/leaderboard_reset.h"

#include "platform/runtime/log.h"
#include "platform/store/store_session.h"

namespace hokm::server {

Routine DailyStep(LeaderboardStore& boards, ResetCounters& counters, store::DocumentStore& db,
                  LoopInbox* inbox) {
  const std::pair<int*, Board> cycles[] = {{&counters.daycount4week, Board::kWeekly},
                                           {&counters.daycount4month, Board::kMonthly}};
  for (const auto& [counter, board] : cycles) {
    // Six steps only count; the seventh finds 7 and clears. The counter restarts before the
    // clearing, so a failure is not tried again the next day.
    if (++*counter < kDaysPerCycle) continue;
    *counter = 0;
    // A session per board: a failed clearing of one must not undo the other's.
    store::StoreSession session(db, inbox);
    auto cleared = co_await boards.Reset(session, board);
    if (!cleared.ok()) {
      Log("Leaderboard Reset Failed: " + std::string(BoardCollection(board)) + ": " +
          cleared.error);
    }
    session.Finish();
  }
}

Routine Daily(LeaderboardStore& boards, ResetCounters& counters, store::DocumentStore& db,
              LoopInbox* inbox) {
  for (;;) {
    // Waiting comes first, so starting the routine does not count as a day.
    co_await WaitRealtime{kSecondsPerDay};
    co_await DailyStep(boards, counters, db, inbox);
  }
}

}  // namespace hokm::server
