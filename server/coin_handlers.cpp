#include "server/coin_handlers.h"

#include "protocol/records/leaderboard.h"
#include "protocol/records/server_docs.h"
#include "server/account_store.h"
#include "server/handler_support.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::OPCODES;
using protocol::Packet;

void CoinHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Add_Coin, [this](const Packet& p, int c) { RequestAddCoin(p, c); });
  dispatcher.Register(OPCODES::Add_Prize, [this](const Packet& p, int c) { RequestPrize(p, c); });
  dispatcher.Register(OPCODES::Get_Now, [this](const Packet& p, int c) { RequestNow(p, c); });
  dispatcher.Register(OPCODES::Can_Free_Coin,
                      [this](const Packet& p, int c) { RequestCanFreeCoin(p, c); });
  dispatcher.Register(OPCODES::Set_Spin, [this](const Packet& p, int c) { RequestSetSpin(p, c); });
}

void CoinHandlers::CreditAndReply(int connection, int64_t amount, OPCODES reply) {
  auto credited = s_.accounts.AddCoin(connection, amount);
  if (!credited.ok()) return;
  auto balance = s_.accounts.getCoinCount(connection);
  if (!balance.ok()) return;
  protocol::CallbackReturn result;
  result.Sucsess = credited.value;
  result.errorCode = balance.value;
  Reply(s_.outbox, connection, reply, result);
}

void CoinHandlers::RequestAddCoin(const Packet& packet, int connection) {
  auto script = ReadArguments(packet);
  if (!script) return;
  CreditAndReply(connection, script->extrInt, OPCODES::Add_Coin_Callback);
}

void CoinHandlers::RequestPrize(const Packet& packet, int connection) {
  auto script = ReadArguments(packet);
  if (!script) return;
  auto found = s_.accounts.FindUserByInternalid(connection);
  if (!found.ok() || !found.value) return;
  const Model_Users& user = *found.value;
  protocol::Leader_Data entry;
  entry.internalId = connection;
  entry.score = script->extrInt != 0 ? 1 : 0;
  entry.userId = user.userId;
  entry.displayName = user.displayName;
  entry.type = 2;  // all three boards
  protocol::ScriptData extra;
  extra.avatar = user.avatar;
  entry.scriptData = protocol::ToJson(extra);
  s_.leaderboards->AddLeaderScore(entry);
  CreditAndReply(connection, script->extrInt, OPCODES::Add_Prize_Callback);
}

void CoinHandlers::RequestNow(const Packet&, int connection) {
  auto found = s_.accounts.FindUserByInternalid(connection);
  if (!found.ok()) return;
  protocol::ServerClock clock;
  clock.now = s_.clock();
  clock.lastspin = found.value ? found.value->lastSpin : 0;
  Reply(s_.outbox, connection, OPCODES::Get_Now_Callback, clock);
}

void CoinHandlers::RequestSetSpin(const Packet&, int connection) {
  auto found = s_.accounts.FindUserByInternalid(connection);
  if (!found.ok() || !found.value) return;
  const int64_t now = s_.clock();
  found.value->lastSpin = now;
  if (!s_.accounts.UpdateUser(*found.value).ok()) return;
  Reply(s_.outbox, connection, OPCODES::Set_Spin_Callback, protocol::ServerClock{now, now});
}

bool GrantFreeCoin(Model_Users& account, int32_t videoCount, int64_t nowMs) {
  if (account.lastfreecoin == 0) {
    account.freecoinCount = ClampedBalance(account.freecoinCount, 1);
  } else if (LocalDate(nowMs) == LocalDate(account.lastfreecoin)) {
    if (account.freecoinCount >= videoCount) return false;
    account.freecoinCount = ClampedBalance(account.freecoinCount, 1);
  } else {
    account.freecoinCount = 0;
  }
  account.lastfreecoin = nowMs;
  return true;
}

void CoinHandlers::RequestCanFreeCoin(const Packet&, int connection) {
  auto found = s_.accounts.FindUserByInternalid(connection);
  if (!found.ok()) return;
  if (!found.value) return Reply(s_.outbox, connection, OPCODES::Can_Free_Coin_Callback, "0");
  auto settings = s_.accounts.getSettings();
  if (!settings.ok()) return;
  Model_Users& user = *found.value;
  const bool granted = GrantFreeCoin(user, settings.value.videoCount, s_.clock());
  if (granted && !s_.accounts.UpdateUser(user).ok()) return;
  Reply(s_.outbox, connection, OPCODES::Can_Free_Coin_Callback, granted ? "1" : "0");
}

}  // namespace hokm::server
