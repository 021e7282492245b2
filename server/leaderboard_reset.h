#pragma once
// The daily routine that clears the periodic leaderboards. Once a day, counted from its start
// (not aligned to midnight), each of the two counters moves on; the board whose counter reaches
// seven is cleared and the counter starts again. Both boards are therefore cleared every seven
// days, the monthly one too. The counters live in memory: a restart begins both cycles anew. A
// failed clearing is logged and waits for the next seventh day.
#include "platform/runtime/loop_inbox.h"
#include "platform/runtime/routine.h"
#include "platform/store/document_store.h"
#include "server/leaderboard_store.h"

namespace hokm::server {

inline constexpr double kSecondsPerDay = 86400;
inline constexpr int kDaysPerCycle = 7;

struct ResetCounters {
  int daycount4week = 0;
  int daycount4month = 0;
};

// One day's step: moves both counters on and clears the boards whose cycle is complete.
Routine DailyStep(LeaderboardStore& boards, ResetCounters& counters, store::DocumentStore& db,
                  LoopInbox* inbox);

// Runs DailyStep after every day of real time, for ever.
Routine Daily(LeaderboardStore& boards, ResetCounters& counters, store::DocumentStore& db,
              LoopInbox* inbox);

}  // namespace hokm::server
