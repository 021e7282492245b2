// An Expert seat thinks a slice of every frame: the table's frames keep coming while it
// decides, none of them holds more than a slice of its thinking, and its card comes within its
// budget and one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/ai/expert_player.h"
#include "engine/solver/budget_clock.h"
#include "engine/tests/flow_table_fixture.h"

namespace hokm::flowtest {
namespace {

TEST(FlowExpertTest, TheTableKeepsItsFramesWhileAnExpertDecides) {
  constexpr double kBudgetMs = 150, kSliceMs = 5, kFrameSeconds = 1.0 / 40;
  solver::ExpertOptions options;
  options.budgetMs = kBudgetMs;
  options.sliceMs = kSliceMs;
  // Measured on this thread's CPU time, so a busy machine does not stretch the slices.
  options.threadCpu = true;
  ExpertPlayer& expert = ExpertPlayer::Instance();
  expert.Configure(options);
  expert.timeDecisions = true;
  expert.decisionMs.clear();

  PlainPrefs prefs;
  FlowTable t(prefs, 5, ComputerSettings(3, static_cast<int>(AIDiff::Expert), false));
  t.Start();
  int framesDeciding = 0, frames = 0;
  double longestMs = 0;
  while (expert.decisionMs.size() < 3 && frames < 200000) {
    auto before = solver::BudgetNow(true);
    t.scheduler.Advance(kFrameSeconds);
    double ms = std::chrono::duration<double, std::milli>(solver::BudgetNow(true) - before).count();
    ++frames;
    if (expert.Deciding()) {
      ++framesDeciding;
      longestMs = std::max(longestMs, ms);
    }
  }
  expert.timeDecisions = false;
  ASSERT_EQ(expert.decisionMs.size(), 3u);
  // The first decision of a hand spends its whole budget: many frames, not one.
  EXPECT_GE(framesDeciding, 10);
  // No frame held the decision: a slice and a little, well inside one 25 ms frame.
  EXPECT_LT(longestMs, kSliceMs + 10);
  for (double ms : expert.decisionMs) EXPECT_LE(ms, kBudgetMs + std::max(longestMs, 25.0));
  // The table goes on to the end of the match with its Expert seats (thinking less now).
  ASSERT_FALSE(expert.Deciding());
  options.budgetMs = 5;
  options.sliceMs = 1;
  expert.Configure(options);
  t.Finish();
  EXPECT_TRUE(AllCardsOnce(*t.gm));
  EXPECT_GE(t.gm->table.team1GameScore + t.gm->table.team2GameScore, 3);
  expert.Configure({});
}

}  // namespace
}  // namespace hokm::flowtest
