/*
 * Keeps each board as a collection of documents and mirrors it in a ranking in memory. An addition
 * reads the account's entry, writes the new sum and leaves a callback that updates the ranking
 * once the request's writes are kept. Reads look only at the rankings, so Load has to run before
 * them. Reset empties the collection first and the ranking after it.
 */
#include "server/leaderboard_store.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/log.h"
#include "server/collections.h"
#include "server/document_locks.h"
#include "server/document_mapping.h"
#include "server/request.h"

namespace hokm::server {

using protocol::Leader_Data;
using protocol::Model_Leaderboard;
using store::Filter;

std::string_view BoardCollection(Board board) {
  switch (board) {
    case Board::kGlobal:
      return collections::kGlobalLeaderboard;
    case Board::kWeekly:
      return collections::kWeeklyLeaderboard;
    case Board::kMonthly:
      break;
  }
  // The monthly board leaves the switch to end here, so the function returns a name on every path.
  return collections::kMonthyLeaderboard;
}

std::vector<Board> BoardsForAdding(int32_t type) {
  if (type == 0) return {Board::kGlobal};
  if (type == 1) return {Board::kWeekly};
  return {Board::kGlobal, Board::kWeekly, Board::kMonthly};
}

std::optional<Board> BoardForReading(int32_t type) {
  switch (type) {
    case 0:
      return Board::kGlobal;
    case 1:
      return Board::kMonthly;
    case 2:
      return Board::kWeekly;
    default:
      return std::nullopt;
  }
}

// A negative count is raised to 1 and does not mean "no limit": -5 gives 1, while 0 and 250 both
// give 100.
int32_t ClampedReturnCount(int32_t returnCount) {
  if (returnCount == 0) return kMaxLeaderEntries;
  return std::clamp(returnCount, 1, kMaxLeaderEntries);
}

store::Status LeaderboardStore::Load(store::DocumentStore& db) {
  for (Board board : {Board::kGlobal, Board::kWeekly, Board::kMonthly}) {
    auto found = db.FindAll(BoardCollection(board), Filter::All());
    if (!found.ok()) return {found.error};
    BoardRanking& rank = ranking(board);
    // Cleared only once the read has succeeded, so a failed read leaves this board's old ranking
    // in place; boards earlier in the loop are already renewed by then. Without the clearing, a
    // reload would keep entries whose writes were lost.
    rank.Clear();
    for (const store::Document& document : found.value) {
      auto entry = RecordFromDocument<Model_Leaderboard>(document);
      if (!entry) {
        Log("Unreadable Leaderboard Entry Skipped: " + document.GetString("userId"));
        continue;
      }
      // Additions update the first entry of an account; a second one is never reached.
      if (rank.Find(entry->userId)) continue;
      rank.Put(*entry, document.GetInt64(kFirstMadeField));
    }
  }
  return {};
}

// Uses the same board list as AddLeaderScore, so the locks match the writes: type 1 gives one key,
// type 2 gives three.
std::vector<std::string> LeaderboardStore::LockKeys(const Leader_Data& entry) const {
  std::vector<std::string> keys;
  for (Board board : BoardsForAdding(entry.type))
    keys.push_back(DocumentKey(BoardCollection(board), entry.userId));
  return keys;
}

Task<store::Status> LeaderboardStore::AddLeaderScore(Request& request, Leader_Data entry) {
  // Stops at the first failure. Nothing here takes back what was written to the earlier boards.
  for (Board board : BoardsForAdding(entry.type)) {
    auto added = co_await AddScore(request, board, entry);
    if (!added.ok()) co_return added;
  }
  co_return store::Status{};
}

Task<store::Status> LeaderboardStore::AddScore(Request& request, Board board, Leader_Data entry) {
  const std::string_view collection = BoardCollection(board);
  Filter mine = Filter::Eq("userId", entry.userId);
  auto found = co_await request.db().FindFirst(collection, mine);
  if (!found.ok()) co_return store::Status{found.error};
  Model_Leaderboard stored;
  // The time of a new entry. An existing entry keeps its own time below, so adding to a score does
  // not change its place among equal ones.
  int64_t firstMade = clock_();
  int64_t score = entry.score;
  if (found.value) {
    auto before = RecordFromDocument<Model_Leaderboard>(*found.value);
    // An entry that cannot be read fails the addition; going on would overwrite the account's sum
    // with this one score.
    if (!before) co_return store::Status{"unreadable leaderboard entry of " + entry.userId};
    score += before->score;
    firstMade = found.value->GetInt64(kFirstMadeField);
  }
  stored.displayname = entry.displayName;
  stored.userId = entry.userId;
  // The sum is made in 64 bits and then limited: 2147483000 + 1000 is stored as 2147483647 and
  // does not wrap to a negative score.
  stored.score = static_cast<int32_t>(std::clamp<int64_t>(
      score, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  stored.scriptData = entry.scriptData;
  store::Document document = ToDocument(stored);
  document.Set(std::string(kFirstMadeField), firstMade);
  bool replacedOne = false;
  if (found.value) {
    auto replaced = co_await request.db().ReplaceFirst(collection, mine, document);
    if (!replaced.ok()) co_return store::Status{replaced.error};
    replacedOne = replaced.value;
    // The board was cleared between the read and the write (the daily routine, on a store whose
    // calls wait): the addition starts a new entry of its own.
    if (!replacedOne) {
      // The old sum went with the cleared entry: adding 5 to a former 40 now stores 5, not 45.
      stored.score = entry.score;
      firstMade = clock_();
      document = ToDocument(stored);
      document.Set(std::string(kFirstMadeField), firstMade);
    }
  }
  if (!replacedOne) {
    auto inserted = co_await request.db().Insert(collection, std::move(document));
    if (!inserted.ok()) {
      co_return inserted;
    }
  }
  // Captured by copy, because the callback runs when the request ends and this coroutine's locals
  // may be gone. It carries the final sum and time, including those of an entry started again
  // above.
  request.OnKept([this, board, stored, firstMade] { ranking(board).Put(stored, firstMade); });
  co_return store::Status{};
}

std::vector<Model_Leaderboard> LeaderboardStore::GetLeader(Board board, int32_t returnCount) const {
  // The clamped count is at least 1, so the cast cannot turn a negative number into a huge one.
  return ranking(board).Top(static_cast<size_t>(ClampedReturnCount(returnCount)));
}

std::optional<Model_Leaderboard> LeaderboardStore::GetMyRank(Board board,
                                                             const std::string& userId) const {
  return ranking(board).Find(userId);
}

Task<store::Status> LeaderboardStore::Reset(store::StoreSession& db, Board board) {
  Filter all = Filter::All();
  auto removed = co_await db.Remove(BoardCollection(board), std::move(all));
  // Returning here keeps the ranking in step with the collection: entries that were not removed go
  // on being shown.
  if (!removed.ok()) co_return store::Status{removed.error};
  ranking(board).Clear();
  co_return store::Status{};
}

}  // namespace hokm::server
