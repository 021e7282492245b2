#pragma once
// Payload records of the in-game messages INIT_VALS and RESHUFFLE.
#include <cstdint>
#include <string>

#include "protocol/schema.h"

namespace hokm::protocol {

// One swap of two deck positions (0-51) of a recorded shuffle.
struct cardShuffle {
  int32_t num1 = 0;
  int32_t num2 = 0;
  friend bool operator==(const cardShuffle&, const cardShuffle&) = default;
};
HOKM_RECORD(cardShuffle, HOKM_FIELD(num1), HOKM_FIELD(num2));

// The leader's random values of a match (INIT_VALS) or of a hand (RESHUFFLE).
struct initVals {
  std::string shuffle;  // JSON text of an ItemList<cardShuffle>: the 100 swaps in order
  int32_t current_online = 0;
  std::string name1;
  std::string name2;
  int32_t rnd1 = 0;
  int32_t rnd2 = 0;
  friend bool operator==(const initVals&, const initVals&) = default;
};
HOKM_RECORD(initVals, HOKM_JSON_TEXT(shuffle), HOKM_FIELD(current_online), HOKM_FIELD(name1),
            HOKM_FIELD(name2), HOKM_FIELD(rnd1), HOKM_FIELD(rnd2));

}  // namespace hokm::protocol
