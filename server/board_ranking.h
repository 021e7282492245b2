#pragma once
// One leaderboard held in memory in rank order, so that the top of a board and an account's
// rank cost a logarithm of the board's size instead of a walk from the top. The store keeps
// the truth; the ranking is filled from it at start-up and follows every write the server makes
// to the board.
//
// Order: the higher score first; equal scores by the time the entry was first made, earlier
// first, then by account id, so that ranks never depend on how a database returns ties.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records/leaderboard.h"

namespace hokm::server {

class BoardRanking {
 public:
  BoardRanking();
  ~BoardRanking();
  BoardRanking(BoardRanking&&) noexcept;
  BoardRanking& operator=(BoardRanking&&) noexcept;

  // Puts the entry of `entry.userId` (its `rank` is ignored), replacing the one it had.
  void Put(const protocol::Model_Leaderboard& entry, int64_t firstMade);
  void Clear();

  // The entry of the account with its rank (1 for the first), or nothing.
  std::optional<protocol::Model_Leaderboard> Find(const std::string& userId) const;
  // The first `count` entries, ranked 1, 2, 3 ...
  std::vector<protocol::Model_Leaderboard> Top(size_t count) const;
  size_t size() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace hokm::server
