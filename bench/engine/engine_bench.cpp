// Whole offline matches of three hands on the virtual clock, computer players in all seats.
#include <benchmark/benchmark.h>

#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"

namespace hokm {
namespace {

void PlayMatches(benchmark::State& state, bool withSave) {
  Scheduler scheduler;
  Random rng(1);
  PlainPrefs prefs;  // in memory, as in the simulator
  DataBaseHandler db(prefs);
  TableSettings settings;
  settings.dastCount = 3;
  settings.gameDifficulty = static_cast<int>(state.range(0));
  settings.seat0Computer = true;
  int64_t tricks = 0;
  for (auto _ : state) {
    GameManager table(scheduler, rng, settings, withSave ? &db : nullptr, nullptr, &prefs);
    table.StartScene();
    scheduler.RunUntilIdle();
    tricks += table.stats.tricks;
    benchmark::DoNotOptimize(table.table.team1GameScore);
  }
  state.SetItemsProcessed(state.iterations());  // matches
  state.counters["tricks/match"] =
      benchmark::Counter(static_cast<double>(tricks) / static_cast<double>(state.iterations()));
}

// The match as the game plays it offline, writing the saved game after every step.
void BM_ThreeHandMatch(benchmark::State& state) {
  PlayMatches(state, true);
}
// The same without a saved game (robot games), to show what saving costs.
void BM_ThreeHandMatchNoSave(benchmark::State& state) {
  PlayMatches(state, false);
}

BENCHMARK(BM_ThreeHandMatch)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeHandMatchNoSave)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hokm

BENCHMARK_MAIN();
