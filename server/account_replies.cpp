#include "server/account_replies.h"

#include "protocol/json_writer.h"
#include "protocol/records/settings.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::User_Data;

namespace {

User_Data IdentityFields(const Model_Users& account) {
  User_Data reply;
  reply.displayName = account.displayName;
  reply.internalId = account.internalId;
  reply.lastLoginDate = account.lastLoginDate;
  reply.userId = account.userId;
  reply.userName = account.userName;
  reply.blocked = account.blocked;
  return reply;
}

}  // namespace

User_Data LoginReply(const Model_Users& account) {
  User_Data reply = IdentityFields(account);
  reply.scriptData = account.scriptData;
  return reply;
}

User_Data CreationReply(const Model_Users& account) {
  User_Data reply = LoginReply(account);
  reply.newUser = true;
  return reply;
}

store::Result<User_Data> fillUserData(AccountStore& accounts, MessageStore& messages,
                                      const Model_Users& account) {
  User_Data reply = IdentityFields(account);
  reply.coincount = account.coincount;
  reply.cards = account.cards;
  reply.card = account.card;
  reply.cardsfront = account.cardsfront;
  reply.cardfront = account.cardfront;
  reply.avatar = account.avatar;
  reply.avatars = account.avatars;
  reply.refferalCode = account.refferalCode;
  auto count = messages.CountMessages(account.userId);
  if (!count.ok()) return {{}, count.error};
  reply.messageCount = count.value;
  auto settings = accounts.FirstSettingsDocument();
  if (!settings.ok()) return {{}, settings.error};
  protocol::ScriptData script;
  if (settings.value)
    script.extraString = protocol::ToJson(protocol::WithoutSecrets(*settings.value));
  reply.scriptData = protocol::ToJson(script);
  return {std::move(reply), {}};
}

}  // namespace hokm::server
