#include "server/profile_handlers.h"

#include <optional>

#include "protocol/error_codes.h"
#include "server/account_replies.h"
#include "server/handler_support.h"
#include "server/referral.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::OPCODES;
using protocol::Packet;
using protocol::ScriptData;

void ProfileHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Change_Displayname,
                      [this](const Packet& p, int c) { RequestChangeDisplayname(p, c); });
  dispatcher.Register(OPCODES::Find_Player,
                      [this](const Packet& p, int c) { RequestSearchUser(p, c); });
  dispatcher.Register(OPCODES::Set_token,
                      [this](const Packet& p, int c) { RequestSetTokenId(p, c); });
  dispatcher.Register(OPCODES::Change_Card_Front, [this](const Packet& p, int c) {
    ChangeCosmetic(
        p, c,
        [](Model_Users& u, const ScriptData& d) {
          u.cardfront = d.extrInt;
          u.cardsfront = d.extraString;
        },
        OPCODES::Change_Card_Front_Callback);
  });
  dispatcher.Register(OPCODES::Change_Card, [this](const Packet& p, int c) {
    ChangeCosmetic(
        p, c,
        [](Model_Users& u, const ScriptData& d) {
          u.card = d.extrInt;
          u.cards = d.extraString;
        },
        OPCODES::Change_Card_Callback);
  });
  dispatcher.Register(OPCODES::Change_Avatar, [this](const Packet& p, int c) {
    ChangeCosmetic(
        p, c,
        [](Model_Users& u, const ScriptData& d) {
          u.avatar = d.extrInt;
          u.avatars = d.extraString;
        },
        OPCODES::Change_Avatar_Callback);
  });
}

void ProfileHandlers::RequestChangeDisplayname(const Packet& packet, int connection) {
  auto record = protocol::ReadData<Model_Users>(packet);
  if (!record) return;
  auto script = ReadScript(record->scriptData);
  if (!script) return;
  auto found = s_.accounts.FindUserWithID(record->userId);
  if (!found.ok() || !found.value) return;
  Model_Users& user = *found.value;
  using protocol::ChangeNameError;
  auto fail = [&](ChangeNameError error) {
    ReplyCode(s_.outbox, connection, OPCODES::Change_Dname_Err, static_cast<int32_t>(error));
  };
  std::optional<Model_Users> referrer;
  if (!record->refferalCode.empty()) {
    auto owner = s_.accounts.FindUserByReferralCode(record->refferalCode);
    if (!owner.ok()) return;
    if (!owner.value) return fail(ChangeNameError::UnknownReferralCode);
    if (owner.value->userId == user.userId) return fail(ChangeNameError::OwnReferralCode);
    referrer = std::move(owner.value);
  }
  if (!script->CanDuplicateDisplayname) {
    auto holder = s_.accounts.FindUserByDisplayname(record->displayName);
    if (!holder.ok()) return;
    if (holder.value && holder.value->userId != user.userId) {
      return fail(ChangeNameError::NameTaken);
    }
  }
  // The prize is paid only once the name is known to be free: the player answers a taken name
  // by trying another with the same code, and each try must not pay both sides again.
  if (referrer) {
    auto settings = s_.accounts.getSettings();
    if (!settings.ok()) return;
    const int32_t prize = settings.value.refralprize;
    if (!PayReferralPrize(s_, *referrer, record->displayName, prize)) return;
    user.coincount = ClampedBalance(user.coincount, prize);
  }
  user.displayName = record->displayName;
  if (!s_.accounts.UpdateUser(user).ok()) return;
  auto reply = fillUserData(s_.accounts, *s_.messages, user);
  if (reply.ok()) Reply(s_.outbox, connection, OPCODES::Change_Dname_Succ, reply.value);
}

store::Result<protocol::User_Data> ProfileHandlers::SearchReply(const FoundAccount& found) {
  if (!found.ok()) return {{}, found.error};
  if (!found.value) return {protocol::User_Data{}, {}};
  auto reply = fillUserData(s_.accounts, *s_.messages, *found.value);
  reply.value.isOnline = found.value->internalId != -1;
  return reply;
}

store::Result<protocol::User_Data> ProfileHandlers::SearchUserByDisplayname(
    const std::string& displayName) {
  return SearchReply(s_.accounts.FindUserByDisplayname(displayName));
}

store::Result<protocol::User_Data> ProfileHandlers::SearchUserByID(const std::string& userId) {
  return SearchReply(s_.accounts.FindUserWithID(userId));
}

void ProfileHandlers::RequestSearchUser(const Packet& packet, int connection) {
  auto script = ReadArguments(packet);
  if (!script) return;
  if (script->extrInt != 0) return Reply(s_.outbox, connection, OPCODES::Find_Player_Succ);
  auto reply = SearchUserByDisplayname(script->extraString);
  if (reply.ok()) Reply(s_.outbox, connection, OPCODES::Find_Player_Succ, reply.value);
}

void ProfileHandlers::ChangeCosmetic(const Packet& packet, int connection, Apply apply,
                                     OPCODES reply) {
  auto script = ReadArguments(packet);
  if (!script) return;
  auto found = s_.accounts.FindUserByInternalid(connection);
  if (!found.ok()) return;
  if (found.value) {
    apply(*found.value, *script);
    if (!s_.accounts.UpdateUser(*found.value).ok()) return;
  }
  Reply(s_.outbox, connection, reply);
}

void ProfileHandlers::RequestSetTokenId(const Packet& packet, int connection) {
  auto script = ReadArguments(packet);
  if (!script) return;
  auto found = s_.accounts.FindUserByInternalid(connection);
  if (!found.ok() || !found.value) return;
  found.value->tokenId = script->extraString;
  s_.accounts.UpdateUser(*found.value);
}

}  // namespace hokm::server
