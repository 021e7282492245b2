#pragma once
// Adding a score, the top of a board and an account's own rank (codes 25, 27, 53).
#include "platform/runtime/routine.h"
#include "server/dispatcher.h"
#include "server/leaderboard_store.h"
#include "server/request.h"

namespace hokm::server {

class LeaderboardHandlers {
 public:
  explicit LeaderboardHandlers(LeaderboardStore& boards) : boards_(boards) {}
  void Register(Dispatcher& dispatcher);

  // The entry takes the name and avatar of the stored account, not those of the request.
  Routine RequestAddLeaderScore(Request& request);
  Routine RequestGetLeader(Request& request);
  // The requester's entry; without one the global board answers with an empty entry and the
  // periodic boards with no record, and a type that names no board with an empty entry.
  Routine RequestGetUserLeaderRank(Request& request);

 private:
  LeaderboardStore& boards_;
};

}  // namespace hokm::server
