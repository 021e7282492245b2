#pragma once
// Leaderboard requests and entries.
#include <cstdint>
#include <string>

#include "protocol/schema.h"

namespace hokm::protocol {

// A leaderboard request (25, 27, 53).
struct Leader_Data {
  std::string userId;
  int32_t internalId = -1;
  std::string displayName;
  std::string scriptData;  // JSON object text with at least "avatar" (Extradata_Leader)
  int32_t score = 0;
  int32_t type = 0;
  int32_t returnCount = 10;
  friend bool operator==(const Leader_Data&, const Leader_Data&) = default;
};
HOKM_RECORD(Leader_Data, HOKM_FIELD(userId), HOKM_FIELD(internalId), HOKM_FIELD(displayName),
            HOKM_JSON_TEXT(scriptData), HOKM_FIELD(score), HOKM_FIELD(type),
            HOKM_FIELD(returnCount));

// The extra data a client stores with its own leaderboard entries.
struct Extradata_Leader {
  int32_t avatar = 0;
  friend bool operator==(const Extradata_Leader&, const Extradata_Leader&) = default;
};
HOKM_RECORD(Extradata_Leader, HOKM_FIELD(avatar));

// One leaderboard entry: the document of the three boards, replies 28 (in a list) and 54.
// Its name key is all lower case, unlike every other record.
struct Model_Leaderboard {
  int32_t rank = 0;
  std::string displayname;
  std::string userId;
  int32_t score = 0;
  std::string scriptData;
  friend bool operator==(const Model_Leaderboard&, const Model_Leaderboard&) = default;
};
HOKM_RECORD(Model_Leaderboard, HOKM_FIELD(rank), HOKM_FIELD(displayname), HOKM_FIELD(userId),
            HOKM_FIELD(score), HOKM_JSON_TEXT(scriptData));

}  // namespace hokm::protocol
