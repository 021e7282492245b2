/*
 * Builds the User_Data replies from a stored account. IdentityFields is the common base:
 * LoginReply adds the stored scriptData, and CreationReply adds the newUser mark to that.
 * fillUserData starts from the same base but awaits two store reads and composes scriptData
 * itself.
 */
#include "server/account_replies.h"

#include "protocol/json_writer.h"
#include "protocol/records/settings.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::User_Data;

namespace {

// Members not copied here keep their defaults, so a reply built on this alone does not show the
// real balance.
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

// The account is taken by value because the coroutine uses it across suspensions; messages is a
// reference and must outlive the task.
Task<store::Result<User_Data>> fillUserData(AccountStore accounts, MessageStore& messages,
                                            Model_Users account) {
  using Reply = store::Result<User_Data>;
  User_Data reply = IdentityFields(account);
  reply.coincount = account.coincount;
  reply.cards = account.cards;
  reply.card = account.card;
  reply.cardsfront = account.cardsfront;
  reply.cardfront = account.cardfront;
  reply.avatar = account.avatar;
  reply.avatars = account.avatars;
  reply.refferalCode = account.refferalCode;
  auto count = co_await messages.CountMessages(accounts.db(), account.userId);
  // A failed read returns an empty reply with the error, never a half-filled one.
  if (!count.ok()) co_return Reply{{}, count.error};
  reply.messageCount = count.value;
  auto settings = co_await accounts.FirstSettingsDocument();
  if (!settings.ok()) co_return Reply{{}, settings.error};
  protocol::ScriptData script;
  // Without a settings document extraString keeps its default, and the reply still succeeds.
  if (settings.value)
    script.extraString = protocol::ToJson(protocol::WithoutSecrets(*settings.value));
  reply.scriptData = protocol::ToJson(script);
  co_return Reply{std::move(reply), {}};
}

}  // namespace hokm::server
