#pragma once
#include <string>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/store/document_store.h"
#include "protocol/records/leaderboard.h"

namespace hokm::server {

class Request;

// Where prizes add their leaderboard score. The leaderboard component supplies the real one;
// until it is wired in, scores go nowhere.
class LeaderboardStore {
 public:
  virtual ~LeaderboardStore() = default;
  // The document keys AddLeaderScore changes, for the caller's one Lock call.
  virtual std::vector<std::string> LockKeys(const protocol::Leader_Data& entry) const = 0;
  virtual Task<store::Status> AddLeaderScore(Request& request, protocol::Leader_Data entry) = 0;
};

class NoLeaderboard : public LeaderboardStore {
 public:
  std::vector<std::string> LockKeys(const protocol::Leader_Data&) const override { return {}; }
  Task<store::Status> AddLeaderScore(Request&, protocol::Leader_Data) override {
    co_return store::Status{};
  }
};

}  // namespace hokm::server
