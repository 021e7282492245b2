#pragma once
#include <cstdint>
#include <string>

#include "engine/rules/card_type.h"

namespace hokm::sim {

struct PlayOptions {
  int matches = 1;
  uint64_t seed = 1;
  int difficulty = 2;  // the opponents' level
  AIDiff seat0 = AIDiff::Hard;
  bool saras = false;
  int hands = 3;
};

struct PlayTotals {
  int matches = 0, team1Wins = 0, team2Wins = 0, ties = 0;
  int64_t hands = 0, kots = 0, kotsAgainstHakem = 0, tricks = 0;
  double seconds = 0;  // CPU time
};

// Plays whole offline matches headless on a virtual clock, a computer player in every seat.
PlayTotals PlayMatches(const PlayOptions& options);
std::string ToJson(const PlayTotals& totals);

}  // namespace hokm::sim
