#pragma once
// What request handlers work with. The server builds one at start-up; components that arrive
// later (friends and messages, leaderboards) replace the defaults through the pointers.
#include "platform/store/document_store.h"
#include "server/account_store.h"
#include "server/connection_registry.h"
#include "server/leaderboard_store.h"
#include "server/message_store.h"
#include "server/outbox.h"
#include "server/wall_clock.h"

namespace hokm::server {

struct ServerServices {
  store::DocumentStore& db;
  AccountStore& accounts;
  Outbox& outbox;
  ConnectionRegistry& connections;
  MessageStore* messages;
  LeaderboardStore* leaderboards;
  WallClock clock;
};

}  // namespace hokm::server
