/*
 * Answers the leaderboard requests by reading a Leader_Data record from the packet, calling the
 * store and replying. An addition takes its locks first, then reads the account, then writes; the
 * two reads are served by the store's rankings and need neither locks nor the database. A packet
 * whose record cannot be read is dropped without a reply.
 */
#include "server/leaderboard_handlers.h"

#include "protocol/json_writer.h"
#include "protocol/list_reply.h"
#include "protocol/transport.h"
#include "server/account_store.h"

namespace hokm::server {

using protocol::Leader_Data;
using protocol::Model_Leaderboard;
using protocol::OPCODES;

void LeaderboardHandlers::Register(Dispatcher& dispatcher) {
  // The handlers capture this object, so it must live for as long as the dispatcher can call them.
  dispatcher.Register(OPCODES::Add_Leader_Score,
                      [this](Request& r) { return RequestAddLeaderScore(r); });
  dispatcher.Register(OPCODES::Get_Leader, [this](Request& r) { return RequestGetLeader(r); });
  dispatcher.Register(OPCODES::Get_Leader_Rank,
                      [this](Request& r) { return RequestGetUserLeaderRank(r); });
}

Routine LeaderboardHandlers::RequestAddLeaderScore(Request& request) {
  auto entry = protocol::ReadData<Leader_Data>(request.packet());
  if (!entry) co_return;
  // The store reads the old score and writes back the sum, so the locks must be held before that
  // read: two additions of 5 to a score of 10 could otherwise both write 15.
  std::vector<std::string> keys = boards_.LockKeys(*entry);
  co_await request.Lock(std::move(keys));
  auto account = co_await AccountStore(request.db()).FindUserWithID(entry->userId);
  if (!account.ok() || !account.value) co_return;
  // Filled in before the call below, because the store copies both fields onto the board entry.
  entry->displayName = account.value->displayName;
  entry->scriptData = protocol::ToJson(protocol::Extradata_Leader{account.value->avatar});
  auto added = co_await boards_.AddLeaderScore(request, *entry);
  if (!added.ok()) co_return;
  request.Reply(OPCODES::Add_Leader_Score_callback);
}

Routine LeaderboardHandlers::RequestGetLeader(Request& request) {
  auto read = protocol::ReadData<Leader_Data>(request.packet());
  if (!read) co_return;
  std::vector<Model_Leaderboard> entries;
  // A type that names no board leaves the list empty, and the reply is still sent.
  if (auto board = BoardForReading(read->type))
    entries = boards_.GetLeader(*board, read->returnCount);
  request.Send(protocol::ListReply(OPCODES::Get_Leader_callback, entries,
                                   protocol::transport::kClientReceiveCapacity));
}

Routine LeaderboardHandlers::RequestGetUserLeaderRank(Request& request) {
  auto read = protocol::ReadData<Leader_Data>(request.packet());
  if (!read) co_return;
  auto board = BoardForReading(read->type);
  if (!board) co_return request.Reply(OPCODES::Get_Leader_Rank_CallBack, Model_Leaderboard{});
  if (auto mine = boards_.GetMyRank(*board, read->userId))
    co_return request.Reply(OPCODES::Get_Leader_Rank_CallBack, *mine);
  if (*board == Board::kGlobal)
    co_return request.Reply(OPCODES::Get_Leader_Rank_CallBack, Model_Leaderboard{});
  request.Reply(OPCODES::Get_Leader_Rank_CallBack);
}

}  // namespace hokm::server
