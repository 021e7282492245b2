/*
 * Plays the asked number of matches one after the other and adds up their results. One scheduler,
 * random source, settings object and in-memory save serve the whole run, while each match gets a
 * GameManager of its own, whose scores and stats are read once the scheduler has gone idle.
 */
#include "apps/hokm-sim/sim_play.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"

namespace hokm::sim {

PlayTotals PlayMatches(const PlayOptions& options) {
  PlayTotals totals;
  const std::clock_t start = std::clock();
  Scheduler scheduler;
  // Seeded once and drawn on through the whole run, so a later match depends on those before it;
  // the same seed and options repeat the run as a whole.
  Random rng(options.seed);
  PlainPrefs prefs;  // in memory: the saved game is written as in the game, never to disk
  DataBaseHandler db(prefs);
  TableSettings settings;
  settings.gameDifficulty = options.difficulty;
  settings.dastCount = options.hands;
  settings.isGameWithSaras = options.saras;
  settings.seat0Computer = true;
  settings.seat0Difficulty = options.seat0;
  for (int m = 0; m < options.matches; ++m) {
    GameManager table(scheduler, rng, settings, &db, nullptr, &prefs);
    table.StartScene();
    scheduler.RunUntilIdle();
    ++totals.matches;
    const int team1 = table.table.team1GameScore, team2 = table.table.team2GameScore;
    if (team1 > team2)
      ++totals.team1Wins;
    else if (team1 < team2)
      ++totals.team2Wins;
    else
      ++totals.ties;
    // The stats belong to this match's table, so they must be added before it is destroyed at the
    // end of the loop body.
    totals.hands += table.stats.hands;
    totals.kots += table.stats.kots;
    totals.kotsAgainstHakem += table.stats.kotsAgainstHakem;
    totals.tricks += table.stats.tricks;
  }
  // std::clock counts the processor time of the process, so time spent waiting is left out.
  totals.seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  return totals;
}

std::string ToJson(const PlayTotals& t) {
  nlohmann::ordered_json j;
  j["matches"] = t.matches;
  j["team1Wins"] = t.team1Wins;
  j["team2Wins"] = t.team2Wins;
  j["ties"] = t.ties;
  j["hands"] = t.hands;
  j["kots"] = t.kots;
  j["kotsAgainstHakem"] = t.kotsAgainstHakem;
  j["tricks"] = t.tricks;
  j["seconds"] = t.seconds;
  return j.dump();
}

}  // namespace hokm::sim
