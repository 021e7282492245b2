#pragma once
// The clock a decision's time budget is measured on: wall time, as a player at the table feels
// it, or the calling thread's CPU time, so that a simulator sharing its cores with other work
// still gives every decision the same amount of thinking.
#include <chrono>
#include <ctime>

namespace hokm::solver {

using BudgetClock = std::chrono::steady_clock;

inline BudgetClock::time_point BudgetNow(bool threadCpu) {
  if (!threadCpu) return BudgetClock::now();
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return BudgetClock::time_point(std::chrono::duration_cast<BudgetClock::duration>(
      std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

}  // namespace hokm::solver
