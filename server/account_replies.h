#pragma once
// The account as the server shows it to a client.
#include "platform/runtime/task.h"
#include "platform/store/document_store.h"
#include "protocol/records/account.h"
#include "server/account_store.h"
#include "server/message_store.h"

namespace hokm::server {

// The reply to the request that created the account: identity fields and the stored
// scriptData, `newUser` true, everything else at its default (the balance included).
protocol::User_Data CreationReply(const protocol::Model_Users& account);
// The reply to a password sign-in: the same fields, `newUser` false.
protocol::User_Data LoginReply(const protocol::Model_Users& account);
// The full account reply: the account's fields, the count of its kept messages and, in
// scriptData, the settings document without its secrets.
Task<store::Result<protocol::User_Data>> fillUserData(AccountStore accounts, MessageStore& messages,
                                                      protocol::Model_Users account);

}  // namespace hokm::server
