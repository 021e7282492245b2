/*
 * Serves the coin, prize, wheel and free-coin requests for the account bound to the requesting
 * connection. Requests that compute a new value from the old one take the account through
 * LockedConnectionAccount and write it back under that lock, while RequestNow and RequestSetSpin
 * do without it. CreditAndReply is the shared last step of RequestAddCoin and RequestPrize.
 */
#include "server/coin_handlers.h"

#include "protocol/records/leaderboard.h"
#include "protocol/records/server_docs.h"
#include "server/account_store.h"
#include "server/collections.h"
#include "server/document_mapping.h"
#include "server/handler_support.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::OPCODES;

void CoinHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Add_Coin, [this](Request& r) { return RequestAddCoin(r); });
  dispatcher.Register(OPCODES::Add_Prize, [this](Request& r) { return RequestPrize(r); });
  dispatcher.Register(OPCODES::Get_Now, [this](Request& r) { return RequestNow(r); });
  dispatcher.Register(OPCODES::Can_Free_Coin, [this](Request& r) { return RequestCanFreeCoin(r); });
  dispatcher.Register(OPCODES::Set_Spin, [this](Request& r) { return RequestSetSpin(r); });
}

// The balance after the credit is the one just written: under the account's lock nothing can
// have changed it since, so it is not read back.
Task<bool> CoinHandlers::CreditAndReply(Request& request, std::optional<Model_Users> account,
                                        int64_t amount, OPCODES reply) {
  protocol::CallbackReturn result;
  if (account) {
    // The sum is held within the int32 range and never below zero: a balance of 100 with an amount
    // of -150 becomes 0.
    account->coincount = ClampedBalance(account->coincount, amount);
    auto credited = co_await request.db().ReplaceFirst(
        collections::kUserAccounts,
        store::Filter::Eq("internalId", static_cast<int32_t>(request.connection())),
        ToDocument(*account));
    if (!credited.ok()) co_return false;
    result.Sucsess = credited.value;
    // The errorCode field carries the new balance on success, and 0 when no document matched.
    // Without an account the reply goes out as constructed; only a failed store call sends none.
    result.errorCode = credited.value ? account->coincount : 0;
  }
  request.Reply(reply, result);
  co_return true;
}

Routine CoinHandlers::RequestAddCoin(Request& request) {
  auto script = ReadArguments(request.packet());
  if (!script) co_return;
  auto found = co_await LockedConnectionAccount(request);
  if (!found.ok()) co_return;
  co_await CreditAndReply(request, std::move(found.value), script->extrInt,
                          OPCODES::Add_Coin_Callback);
}

Routine CoinHandlers::RequestPrize(Request& request) {
  auto script = ReadArguments(request.packet());
  if (!script) co_return;
  protocol::Leader_Data entry;
  entry.internalId = request.connection();
  // The board score counts prizes, not coins: a prize of 250 adds the score 1, and a prize of 0
  // the score 0.
  entry.score = script->extrInt != 0 ? 1 : 0;
  entry.type = 2;  // all three boards
  // The board keys depend on the account id, so the callback fills in entry.userId and returns the
  // extra keys to lock. The entry is captured by reference and used again below.
  auto found = co_await LockedConnectionAccount(request, [&](const std::string& userId) {
    entry.userId = userId;
    return s_.leaderboards->LockKeys(entry);
  });
  // Unlike RequestAddCoin, a connection without an account gets no reply here.
  if (!found.ok() || !found.value) co_return;
  const Model_Users& user = *found.value;
  entry.displayName = user.displayName;
  protocol::ScriptData extra;
  extra.avatar = user.avatar;
  entry.scriptData = protocol::ToJson(extra);
  // The score is stored before the coins, and a failure here ends the request before any credit.
  const store::Status stored = co_await s_.leaderboards->AddLeaderScore(request, entry);
  if (!stored.ok()) co_return;
  co_await CreditAndReply(request, found.value, script->extrInt, OPCODES::Add_Prize_Callback);
}

Routine CoinHandlers::RequestNow(Request& request) {
  auto found = co_await AccountStore(request.db()).FindUserByInternalid(request.connection());
  if (!found.ok()) co_return;
  protocol::ServerClock clock;
  clock.now = s_.clock();
  // Without an account the last spin is reported as 0, and the server time is still sent.
  clock.lastspin = found.value ? found.value->lastSpin : 0;
  request.Reply(OPCODES::Get_Now_Callback, clock);
}

// One field, set whatever it was: one atomic call, no lock, no read.
Routine CoinHandlers::RequestSetSpin(Request& request) {
  const int64_t now = s_.clock();
  store::Document fields = {{"lastSpin", now}};
  auto set = co_await request.db().SetFields(
      collections::kUserAccounts,
      store::Filter::Eq("internalId", static_cast<int32_t>(request.connection())),
      std::move(fields));
  // A count of 0 means no account is bound to the connection, so no spin was stored and none is
  // confirmed.
  if (!set.ok() || set.value == 0) co_return;
  request.Reply(OPCODES::Set_Spin_Callback, protocol::ServerClock{now, now});
}

// With videoCount 3 and a count starting at 0, the first day grants at 1, 2 and 3 and then
// refuses. The next day's first grant sets 0, so 1, 2 and 3 follow, four in all. A refusal returns
// before anything is changed, which lets RequestCanFreeCoin skip the write.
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

Routine CoinHandlers::RequestCanFreeCoin(Request& request) {
  auto found = co_await LockedConnectionAccount(request);
  if (!found.ok()) co_return;
  if (!found.value) {
    request.Reply(OPCODES::Can_Free_Coin_Callback, "0");
    co_return;
  }
  auto settings = co_await AccountStore(request.db()).getSettings();
  if (!settings.ok()) co_return;
  Model_Users& user = *found.value;
  const bool granted = GrantFreeCoin(user, settings.value.videoCount, s_.clock());
  if (granted) {
    const store::Status stored = co_await AccountStore(request.db()).UpdateUser(user);
    if (!stored.ok()) co_return;
  }
  request.Reply(OPCODES::Can_Free_Coin_Callback, granted ? "1" : "0");
}

}  // namespace hokm::server
