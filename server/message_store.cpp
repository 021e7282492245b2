/*
 * Delivers messages to players or keeps them in the store until they sign in. AddMessage gives a
 * message its id, then either passes it to Sendmessage for a live connection or inserts it. At
 * sign-in RetriveAllUserMessage reads the kept messages through getMessagesByUser, replies with
 * each and deletes the account's own in groups. The filters below decide who sees a message and
 * which ones are deleted after delivery. Store errors are handed back to the caller at each step.
 */
#include "server/message_store.h"

#include <limits>
#include <optional>

#include "platform/crypto/random_id.h"
#include "platform/runtime/log.h"
#include "server/account_store.h"
#include "server/collections.h"
#include "server/document_locks.h"
#include "server/document_mapping.h"
#include "server/request.h"

namespace hokm::server {

using protocol::Model_Message;
using store::Filter;
using Messages = std::vector<Model_Message>;

namespace {

// One kept document addressed to kEverybody matches for every account, so a general message needs
// no copy per player.
Filter ToAccountOrEverybody(const std::string& userId) {
  return Filter::Or({Filter::Eq("userId", userId), Filter::Eq("userId", kEverybody)});
}

// The account's own kept messages that a sign-in hands out once: all but the administrator's.
Filter OwnDeliveredOnce(const std::string& userId) {
  // Messages to everybody carry "-1" as their userId, so the first condition already leaves them
  // out; the second spares administrator messages sent to this account alone.
  return Filter::And({Filter::Eq("userId", userId),
                      Filter::Ne("messageType", static_cast<int32_t>(protocol::messageType::SMS))});
}

}  // namespace

std::string MessagesKey(const std::string& userId) {
  return DocumentKey(collections::kMessages, userId);
}

// Each round draws a new random id and counts the kept messages that have it; a count of 0 accepts
// it. A store error ends the loop instead of drawing again.
Task<store::Result<std::string>> MessageStore::FreshId(store::StoreSession& db,
                                                       std::string prefix) {
  for (;;) {
    std::string id = prefix + crypto::RandomId();
    // The filter takes a copy of the id, as the id itself is still needed for the result.
    Filter taken = Filter::Eq("id", id);
    auto count = co_await db.Count(collections::kMessages, std::move(taken));
    if (!count.ok()) co_return store::Result<std::string>{{}, count.error};
    if (count.value == 0) co_return store::Result<std::string>{std::move(id), {}};
  }
}

Task<store::Status> MessageStore::AddMessage(Request& request, Model_Message message) {
  // The id is drawn before the choice between sending and keeping, so a message delivered live has
  // one too.
  auto id = co_await FreshId(request.db(), message.userId);
  if (!id.ok()) co_return store::Status{id.error};
  message.id = std::move(id.value);
  ConnectionRegistry& connections = request.context().connections;
  // The sign-in hint names the addressee's connection without a round trip; without one the
  // store is asked. An account still marked with a connection that has gone keeps the message
  // instead of losing it.
  std::optional<int> live = connections.ConnectionOf(message.userId);
  if (!live) {
    auto addressee = co_await AccountStore(request.db()).FindUserWithID(message.userId);
    if (!addressee.ok()) co_return store::Status{addressee.error};
    // An internalId of -1 means the account is marked with no connection; any other value counts
    // only if the registry still holds that connection.
    if (addressee.value && addressee.value->internalId != -1 &&
        connections.Contains(addressee.value->internalId)) {
      live = addressee.value->internalId;
    }
  }
  if (live) co_return co_await Sendmessage(request, std::move(message), *live);
  store::Document kept = ToDocument(message);
  co_return co_await request.db().Insert(collections::kMessages, std::move(kept));
}

Task<store::Status> MessageStore::AddMessageToAll(Request& request, Model_Message message) {
  // Only the exact addressee "-1" takes the path below, which inserts without looking for a
  // connection.
  if (message.userId != kEverybody) co_return co_await AddMessage(request, std::move(message));
  std::string noPrefix;
  auto id = co_await FreshId(request.db(), std::move(noPrefix));
  if (!id.ok()) co_return store::Status{id.error};
  message.id = std::move(id.value);
  store::Document kept = ToDocument(message);
  co_return co_await request.db().Insert(collections::kMessages, std::move(kept));
}

Task<store::Status> MessageStore::Sendmessage(Request& request, Model_Message message,
                                              int connection) {
  // The account is read only when a push is wanted and a sender is set; other messages go out
  // without a store call.
  if (message.sendAsNotify && push_ != nullptr) {
    auto account = co_await AccountStore(request.db()).FindUserByInternalid(connection);
    if (!account.ok()) co_return store::Status{account.error};
    if (account.value) {
      // The callback holds its own copies of token, title and text, because the account and the
      // message are locals that end with this routine.
      request.OnKept([push = push_, token = account.value->tokenId, title = message.title,
                      body = message.desc] { push->SendNotification(token, title, body); });
    }
  }
  // This is reached even when no account was found for the connection: only the push depends on
  // the account.
  request.Notify(connection, protocol::MakePacket(protocol::OPCODES::Message, message));
  co_return store::Status{};
}

// A skipped document stays in the store. As it is missing from the result, RetriveAllUserMessage
// neither sends nor deletes it, while CountMessages still counts it.
Task<store::Result<Messages>> MessageStore::FindMessages(store::StoreSession& db, Filter filter) {
  auto found = co_await db.FindAll(collections::kMessages, std::move(filter));
  if (!found.ok()) co_return store::Result<Messages>{{}, found.error};
  Messages messages;
  messages.reserve(found.value.size());
  for (const store::Document& document : found.value) {
    auto message = RecordFromDocument<Model_Message>(document);
    // A document another program damaged is left out rather than costing the whole delivery.
    if (!message) {
      Log("Unreadable Message Skipped: " + document.GetString("id"));
      continue;
    }
    messages.push_back(std::move(*message));
  }
  co_return store::Result<Messages>{std::move(messages), {}};
}

Task<store::Result<Messages>> MessageStore::getMessagesByUser(store::StoreSession& db,
                                                              std::string userId) {
  Filter addressed = ToAccountOrEverybody(userId);
  co_return co_await FindMessages(db, std::move(addressed));
}

Task<store::Result<Messages>> MessageStore::getAllSMS(store::StoreSession& db) {
  Filter everybody = Filter::Eq("userId", kEverybody);
  co_return co_await FindMessages(db, std::move(everybody));
}

Task<store::Result<bool>> MessageStore::getMessageByID(store::StoreSession& db, std::string id) {
  // Empty and one-character ids are answered without a query.
  if (id.size() <= 1) co_return store::Result<bool>{false, {}};
  Filter withId = Filter::Eq("id", std::move(id));
  auto count = co_await db.Count(collections::kMessages, std::move(withId));
  if (!count.ok()) co_return store::Result<bool>{false, count.error};
  co_return store::Result<bool>{count.value > 0, {}};
}

Task<store::Result<int64_t>> MessageStore::DeleteSMS(store::StoreSession& db, std::string id) {
  Filter withId = Filter::Eq("id", std::move(id));
  co_return co_await db.Remove(collections::kMessages, std::move(withId));
}

Task<store::Status> MessageStore::RemoveAllUserMessage(Request& request) {
  auto account = co_await AccountStore(request.db()).FindUserByInternalid(request.connection());
  if (!account.ok()) co_return store::Status{account.error};
  // A connection with no account signed in has nothing to delete, which counts as success.
  if (!account.value) co_return store::Status{};
  Filter own = OwnDeliveredOnce(account.value->userId);
  auto removed = co_await request.db().Remove(collections::kMessages, std::move(own));
  co_return store::Status{removed.error};
}

Task<store::Status> MessageStore::RetriveAllUserMessage(Request& request) {
  auto account = co_await AccountStore(request.db()).FindUserByInternalid(request.connection());
  if (!account.ok()) co_return store::Status{account.error};
  if (!account.value) co_return store::Status{};
  co_return co_await RetriveAllUserMessage(request, account.value->userId);
}

// Replies with every message found, then removes the account's own by id. With 450 of these the
// groups are 200, 200 and 50.
Task<store::Status> MessageStore::RetriveAllUserMessage(Request& request, std::string userId) {
  auto messages = co_await getMessagesByUser(request.db(), userId);
  if (!messages.ok()) co_return store::Status{messages.error};
  // Only what was just sent is deleted, so a message kept meanwhile waits for the next sign-in;
  // in bounded groups, as a query can carry only so many values.
  constexpr size_t kIdsPerRemove = 200;
  std::vector<Filter> delivered;
  for (size_t i = 0; i < messages.value.size(); ++i) {
    const Model_Message& message = messages.value[i];
    request.Reply(protocol::OPCODES::Message, message);
    // Messages to everybody and administrator messages are sent but not collected, so they come
    // again at the next sign-in.
    if (message.userId == userId && message.messageType != protocol::messageType::SMS)
      delivered.push_back(Filter::Eq("id", message.id));
    const bool last = i + 1 == messages.value.size();
    // A group is deleted when it reaches 200 or when the last message has been handled. The last
    // one may itself not be collected, so the check runs for every message; an empty group needs
    // no query.
    if (delivered.empty() || (delivered.size() < kIdsPerRemove && !last)) continue;
    // The owner condition is repeated beside the ids, so the delete cannot reach a message outside
    // the account's own.
    Filter sent = Filter::And({OwnDeliveredOnce(userId), Filter::Or(std::move(delivered))});
    // The vector was moved from, and clear() gives it a known empty state for the next group.
    delivered.clear();
    auto removed = co_await request.db().Remove(collections::kMessages, std::move(sent));
    // A failed delete ends the loop, so messages after this group are neither sent nor deleted.
    if (!removed.ok()) co_return store::Status{removed.error};
  }
  co_return store::Status{};
}

Task<store::Result<int32_t>> MessageStore::CountMessages(store::StoreSession& db,
                                                         std::string userId) {
  Filter addressed = ToAccountOrEverybody(userId);
  auto count = co_await db.Count(collections::kMessages, std::move(addressed));
  if (!count.ok()) co_return store::Result<int32_t>{0, count.error};
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // The comparison is made in 64 bits before the cast: 3000000000 becomes 2147483647 instead of a
  // negative number.
  co_return store::Result<int32_t>{static_cast<int32_t>(count.value > kMax ? kMax : count.value),
                                   {}};
}

}  // namespace hokm::server
