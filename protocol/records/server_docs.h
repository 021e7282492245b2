#pragma once
// Small documents and payloads of the server that are not account records.
#include <cstdint>

#include "protocol/schema.h"

namespace hokm::protocol {

// The "gameinfo" document.
struct Model_GameInfo {
  int32_t versionCode = 1;
  friend bool operator==(const Model_GameInfo&, const Model_GameInfo&) = default;
};
HOKM_RECORD(Model_GameInfo, HOKM_FIELD(versionCode));

// The "Stats" document: the online counter.
struct Model_Stats {
  int32_t onlineUsers = 0;
  friend bool operator==(const Model_Stats&, const Model_Stats&) = default;
};
HOKM_RECORD(Model_Stats, HOKM_FIELD(onlineUsers));

// The payload of replies 39 and 52: the server's clock and the account's last spin, both in
// milliseconds since 1970-01-01 UTC.
struct ServerClock {
  int64_t now = 0;
  int64_t lastspin = 0;
  friend bool operator==(const ServerClock&, const ServerClock&) = default;
};
HOKM_RECORD(ServerClock, HOKM_FIELD(now), HOKM_FIELD(lastspin));

}  // namespace hokm::protocol
