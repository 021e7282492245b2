#pragma once
// What request handlers work with besides their Request. The server builds one at start-up.
#include "server/connection_registry.h"
#include "server/leaderboard_store.h"
#include "server/message_store.h"
#include "server/outbox.h"
#include "server/wall_clock.h"

namespace hokm::server {

struct ServerServices {
  ConnectionRegistry& connections;
  MessageStore* messages;
  LeaderboardStore* leaderboards;
  WallClock clock;
};

}  // namespace hokm::server
