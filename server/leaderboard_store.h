#pragma once
// The three leaderboards: "GlobalLeaderboard", never cleared, and "WeeklyLeaderboard" and
// "MonthyLeaderboard", cleared by the daily routine. One entry per account, its score the
// running sum of what was added.
//
// Adding and reading number the boards differently (both are part of the protocol):
//   type   adding (25, prizes)        reading (27, 53)
//   0      global                     global
//   1      weekly                     monthly
//   2      global, weekly, monthly    weekly
//   other  global, weekly, monthly    none
//
// Reads are served from a ranking held in memory (board_ranking.h), filled by Load and kept in
// step with every write made here: a request's change reaches the ranking when the request ends
// with its writes kept (Request::OnKept), and a frame whose commit failed has the rankings read
// again.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/store/document_store.h"
#include "platform/store/store_session.h"
#include "protocol/records/leaderboard.h"
#include "server/board_ranking.h"
#include "server/wall_clock.h"

namespace hokm::server {

class Request;

enum class Board { kGlobal = 0, kWeekly = 1, kMonthly = 2 };

std::string_view BoardCollection(Board board);
// The boards an addition of `type` goes to, in the order global, weekly, monthly.
std::vector<Board> BoardsForAdding(int32_t type);
std::optional<Board> BoardForReading(int32_t type);

// The most entries one read returns: 100 entries are about 23 KB, well within what a client
// reassembles.
inline constexpr int32_t kMaxLeaderEntries = 100;
// The number of entries a read of `returnCount` gets: 1 to kMaxLeaderEntries, and 0 (no
// limit) the most there is.
int32_t ClampedReturnCount(int32_t returnCount);

// The element of a board document that orders equal scores: when the entry was first made.
inline constexpr std::string_view kFirstMadeField = "firstMade";

class LeaderboardStore {
 public:
  explicit LeaderboardStore(WallClock clock) : clock_(std::move(clock)) {}

  // Reads the three boards into their rankings (at start-up, and after a failed commit).
  store::Status Load(store::DocumentStore& db);

  // The document keys AddLeaderScore changes, for the caller's one Lock call.
  std::vector<std::string> LockKeys(const protocol::Leader_Data& entry) const;
  // Adds `entry.score` to the boards its type selects (adding numbering), in the order global,
  // weekly, monthly. The request holds the LockKeys locks.
  Task<store::Status> AddLeaderScore(Request& request, protocol::Leader_Data entry);
  // Adds to one board: the account's entry takes the request's name and extra data and the sum
  // of the scores (kept within 32 bits); a new entry starts with the request's score.
  Task<store::Status> AddScore(Request& request, Board board, protocol::Leader_Data entry);

  // The first entries of the board, ranked from 1, as many as ClampedReturnCount allows.
  std::vector<protocol::Model_Leaderboard> GetLeader(Board board, int32_t returnCount) const;
  // The account's entry with its rank, or nothing when it has none on the board.
  std::optional<protocol::Model_Leaderboard> GetMyRank(Board board,
                                                       const std::string& userId) const;
  // Deletes every entry of the board (the daily routine's work, outside any request).
  Task<store::Status> Reset(store::StoreSession& db, Board board);

  size_t size(Board board) const { return ranking(board).size(); }

 private:
  const BoardRanking& ranking(Board board) const { return rankings_[static_cast<size_t>(board)]; }
  BoardRanking& ranking(Board board) { return rankings_[static_cast<size_t>(board)]; }

  WallClock clock_;
  std::array<BoardRanking, 3> rankings_;
};

}  // namespace hokm::server
