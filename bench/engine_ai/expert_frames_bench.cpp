// The table's frames while an Expert seat decides: the table runs on a virtual clock, a frame
// every 25 ms of game time (the client's 40 frames a second), and every frame's work is timed
// on the wall clock. Expert opponents at the default budget of 200 ms. Arguments: the slice a
// frame gives the Expert (0: the whole decision in one frame), and whether frames are paced as
// the client paces them (each frame waits for its 25 ms to pass before the next begins), so
// that a decision's wall time counts the frames between its slices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/ai/expert_player.h"
#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"

namespace hokm {
namespace {

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_FramesWhileExpertDecides(benchmark::State& state) {
  using Wall = std::chrono::steady_clock;
  solver::ExpertOptions options;
  options.sliceMs = static_cast<double>(state.range(0));
  const bool paced = state.range(1) != 0;
  // Paced frames play the table's animations in real time: fewer decisions.
  const size_t kDecisions = paced ? 20 : 60;
  constexpr auto kFrame = std::chrono::microseconds(25000);
  ExpertPlayer& expert = ExpertPlayer::Instance();
  expert.Configure(options);
  expert.timeDecisions = true;
  std::vector<double> frameMs, decisionMs;
  for (auto _ : state) {
    expert.decisionMs.clear();
    uint64_t seed = 1;
    while (expert.decisionMs.size() < kDecisions) {
      Scheduler scheduler;
      Random rng(seed++);
      PlainPrefs prefs;
      DataBaseHandler db(prefs);
      TableSettings settings;
      settings.gameDifficulty = static_cast<int>(AIDiff::Expert);
      settings.seat0Computer = true;
      GameManager table(scheduler, rng, settings, &db, nullptr, &prefs);
      table.StartScene();
      for (int frame = 0;
           frame < 400000 && scheduler.NextWakeupDelay() && expert.decisionMs.size() < kDecisions;
           ++frame) {
        const bool deciding = expert.Deciding();
        const size_t decided = expert.decisionMs.size();
        Wall::time_point before = Wall::now();
        scheduler.Advance(1.0 / 40);
        double ms = std::chrono::duration<double, std::milli>(Wall::now() - before).count();
        // A frame an Expert thought in: one it began, went on or ended a decision in.
        if (deciding || expert.Deciding() || expert.decisionMs.size() != decided)
          frameMs.push_back(ms);
        if (paced) std::this_thread::sleep_until(before + kFrame);
      }
    }
    decisionMs = expert.decisionMs;
  }
  expert.timeDecisions = false;
  expert.Configure({});
  state.counters["frame_p50_ms"] = Percentile(frameMs, 0.5);
  state.counters["frame_p99_ms"] = Percentile(frameMs, 0.99);
  state.counters["frame_max_ms"] = Percentile(frameMs, 1.0);
  state.counters["frames"] = static_cast<double>(frameMs.size());
  state.counters["decision_p50_ms"] = Percentile(decisionMs, 0.5);
  state.counters["decision_max_ms"] = Percentile(decisionMs, 1.0);
}
BENCHMARK(BM_FramesWhileExpertDecides)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hokm

BENCHMARK_MAIN();
