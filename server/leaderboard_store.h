#pragma once
#include "protocol/records/leaderboard.h"

namespace hokm::server {

// Where prizes add their leaderboard score. The leaderboard component supplies the real one;
// until it is wired in, scores go nowhere.
class LeaderboardStore {
 public:
  virtual ~LeaderboardStore() = default;
  virtual void AddLeaderScore(const protocol::Leader_Data& entry) = 0;
};

class NoLeaderboard : public LeaderboardStore {
 public:
  void AddLeaderScore(const protocol::Leader_Data&) override {}
};

}  // namespace hokm::server
