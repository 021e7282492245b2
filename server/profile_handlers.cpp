#include "server/profile_handlers.h"

#include <optional>

#include "protocol/error_codes.h"
#include "server/account_replies.h"
#include "server/collections.h"
#include "server/display_names.h"
#include "server/handler_support.h"
#include "server/referral.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::OPCODES;
using protocol::User_Data;

void ProfileHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Change_Displayname,
                      [this](Request& r) { return RequestChangeDisplayname(r); });
  dispatcher.Register(OPCODES::Find_Player, [this](Request& r) { return RequestSearchUser(r); });
  dispatcher.Register(OPCODES::Set_token, [this](Request& r) { return RequestSetTokenId(r); });
  dispatcher.Register(OPCODES::Change_Card_Front, [this](Request& r) {
    return ChangeCosmetic(r, "cardfront", "cardsfront", OPCODES::Change_Card_Front_Callback);
  });
  dispatcher.Register(OPCODES::Change_Card, [this](Request& r) {
    return ChangeCosmetic(r, "card", "cards", OPCODES::Change_Card_Callback);
  });
  dispatcher.Register(OPCODES::Change_Avatar, [this](Request& r) {
    return ChangeCosmetic(r, "avatar", "avatars", OPCODES::Change_Avatar_Callback);
  });
}

// The requester's account, a taken name and a referral owner's account are all locked; the
// owner is found by its code first (to know which account to lock) and read again under it.
Routine ProfileHandlers::RequestChangeDisplayname(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  auto script = ReadScript(record->scriptData);
  if (!script) co_return;
  using protocol::ChangeNameError;
  auto fail = [&](ChangeNameError error) {
    request.ReplyCode(OPCODES::Change_Dname_Err, static_cast<int32_t>(error));
  };
  // A name others would see drawn as somebody else's, or that does not fit, is refused like a
  // taken one: the player is asked for another.
  if (!NormalizeDisplayName(record->displayName, /*emptyAllowed=*/false))
    co_return fail(ChangeNameError::NameTaken);
  AccountStore accounts(request.db());
  std::vector<std::string> keys = {AccountKey(record->userId)};
  if (!script->CanDuplicateDisplayname) {
    keys.push_back(AccountFieldKey("displayName", record->displayName));
  }
  std::optional<std::string> referrerId;
  if (!record->refferalCode.empty()) {
    auto owner = co_await accounts.FindUserByReferralCode(record->refferalCode);
    if (!owner.ok()) co_return;
    if (!owner.value) co_return fail(ChangeNameError::UnknownReferralCode);
    if (owner.value->userId == record->userId) co_return fail(ChangeNameError::OwnReferralCode);
    referrerId = owner.value->userId;
    for (std::string& key : ReferralKeys(*referrerId)) keys.push_back(std::move(key));
  }
  co_await request.Lock(std::move(keys));
  auto found = co_await accounts.FindUserWithID(record->userId);
  if (!found.ok() || !found.value) co_return;
  Model_Users& user = *found.value;
  std::optional<Model_Users> referrer;
  if (referrerId) {
    auto owner = co_await accounts.FindUserWithID(*referrerId);
    if (!owner.ok() || !owner.value) co_return;
    referrer = std::move(owner.value);
  }
  if (!script->CanDuplicateDisplayname) {
    auto holder = co_await accounts.FindUserByDisplayname(record->displayName);
    if (!holder.ok()) co_return;
    if (holder.value && holder.value->userId != user.userId) {
      co_return fail(ChangeNameError::NameTaken);
    }
  }
  // The prize is paid only once the name is known to be free: the player answers a taken name
  // by trying another with the same code, and each try must not pay both sides again.
  if (referrer) {
    auto settings = co_await accounts.getSettings();
    if (!settings.ok()) co_return;
    const int32_t prize = settings.value.refralprize;
    const store::Status paid =
        co_await PayReferralPrize(request, s_, *referrer, record->displayName, prize);
    if (!paid.ok()) co_return;
    user.coincount = ClampedBalance(user.coincount, prize);
  }
  user.displayName = record->displayName;
  const store::Status stored = co_await accounts.UpdateUser(user);
  if (!stored.ok()) co_return;
  auto reply = co_await fillUserData(accounts, *s_.messages, user);
  if (reply.ok()) request.Reply(OPCODES::Change_Dname_Succ, reply.value);
}

Task<store::Result<User_Data>> ProfileHandlers::SearchReply(store::StoreSession& db,
                                                            FoundAccount found) {
  using Reply = store::Result<User_Data>;
  if (!found.ok()) co_return Reply{{}, found.error};
  if (!found.value) co_return Reply{User_Data{}, {}};
  auto reply = co_await fillUserData(AccountStore(db), *s_.messages, *found.value);
  reply.value.isOnline = found.value->internalId != -1;
  co_return reply;
}

Task<store::Result<User_Data>> ProfileHandlers::SearchUserByDisplayname(store::StoreSession& db,
                                                                        std::string displayName) {
  co_return co_await SearchReply(
      db, co_await AccountStore(db).FindUserByDisplayname(std::move(displayName)));
}

Task<store::Result<User_Data>> ProfileHandlers::SearchUserByID(store::StoreSession& db,
                                                               std::string userId) {
  co_return co_await SearchReply(db, co_await AccountStore(db).FindUserWithID(std::move(userId)));
}

Routine ProfileHandlers::RequestSearchUser(Request& request) {
  auto script = ReadArguments(request.packet());
  if (!script) co_return;
  if (script->extrInt != 0) co_return request.Reply(OPCODES::Find_Player_Succ);
  auto reply = co_await SearchUserByDisplayname(request.db(), script->extraString);
  if (reply.ok()) request.Reply(OPCODES::Find_Player_Succ, reply.value);
}

// Fields set whatever they were: one atomic call on the account of the connection, no lock and
// no read. The reply goes out with or without an account.
Routine ProfileHandlers::ChangeCosmetic(Request& request, const char* number, const char* list,
                                        OPCODES reply) {
  auto script = ReadArguments(request.packet());
  if (!script) co_return;
  store::Document fields = {{number, script->extrInt}, {list, script->extraString}};
  auto set = co_await request.db().SetFields(
      collections::kUserAccounts,
      store::Filter::Eq("internalId", static_cast<int32_t>(request.connection())),
      std::move(fields));
  if (!set.ok()) co_return;
  request.Reply(reply);
}

Routine ProfileHandlers::RequestSetTokenId(Request& request) {
  auto script = ReadArguments(request.packet());
  if (!script) co_return;
  store::Document fields = {{"tokenId", script->extraString}};
  co_await request.db().SetFields(
      collections::kUserAccounts,
      store::Filter::Eq("internalId", static_cast<int32_t>(request.connection())),
      std::move(fields));
}

}  // namespace hokm::server
