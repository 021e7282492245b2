#pragma once
// The messages of accounts: kept in the "Messages" collection until the addressee signs in, or
// delivered at once (notice 16) to an addressee who is connected. Every component that tells a
// player something goes through here: friend actions, referral prizes, friend-game invitations
// (Sendmessage) and the administrator's messages (AddMessage, AddMessageToAll, getAllSMS,
// DeleteSMS).
//
// Message ids are unique among kept messages: the addressee's id followed by a random id (a
// message to everybody: a random id alone), drawn again while a kept message has it. The client
// marks messages read and deletes them by id, so two messages must never share one. Since an
// id depends on no count, adding a message needs no lock.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/store/store_session.h"
#include "protocol/records/social.h"
#include "server/push_sender.h"

namespace hokm::server {

class Request;

// The addressee of a message to everybody.
inline constexpr std::string_view kEverybody = "-1";

// The lock key of the messages addressed to one account, for a request that must change them
// together with other documents.
std::string MessagesKey(const std::string& userId);

class MessageStore {
 public:
  // Where messages that ask for it are pushed; without one nothing is pushed.
  void SetPushSender(PushSender* push) { push_ = push; }

  // Addresses a message to `message.userId` with a fresh id: delivered at once (with the
  // request's other sends) when the addressee is connected, otherwise kept for the next
  // sign-in. Fails only on a store error.
  Task<store::Status> AddMessage(Request& request, protocol::Model_Message message);
  // A message to everybody (`userId` "-1") is kept, never delivered live, and handed to every
  // player at each sign-in; any other addressee is served as AddMessage.
  Task<store::Status> AddMessageToAll(Request& request, protocol::Model_Message message);
  // Sends the message as notice 16 to the connection (lost when it has gone), with a push
  // notification to the account signed in there when the message asks for one.
  Task<store::Status> Sendmessage(Request& request, protocol::Model_Message message,
                                  int connection);
  // Sends the kept messages of the request's account in database order and deletes those that
  // were the account's own, except administrator messages; run right after each sign-in reply.
  Task<store::Status> RetriveAllUserMessage(Request& request);
  // The same for the account `userId` that the request has just signed in.
  Task<store::Status> RetriveAllUserMessage(Request& request, std::string userId);
  // Deletes the kept messages of the request's account except administrator messages.
  Task<store::Status> RemoveAllUserMessage(Request& request);

  // Kept messages addressed to the account or to everybody.
  Task<store::Result<int32_t>> CountMessages(store::StoreSession& db, std::string userId);
  // Kept messages to the account or to everybody, in database order.
  Task<store::Result<std::vector<protocol::Model_Message>>> getMessagesByUser(
      store::StoreSession& db, std::string userId);
  // Whether a kept message has that id (ids of one character never do).
  Task<store::Result<bool>> getMessageByID(store::StoreSession& db, std::string id);
  // Kept messages to everybody, in database order.
  Task<store::Result<std::vector<protocol::Model_Message>>> getAllSMS(store::StoreSession& db);
  // Deletes every kept message with that id; the value is how many.
  Task<store::Result<int64_t>> DeleteSMS(store::StoreSession& db, std::string id);

 private:
  // `prefix` followed by a random id that no kept message has.
  Task<store::Result<std::string>> FreshId(store::StoreSession& db, std::string prefix);
  Task<store::Result<std::vector<protocol::Model_Message>>> FindMessages(store::StoreSession& db,
                                                                         store::Filter filter);

  PushSender* push_ = nullptr;
};

}  // namespace hokm::server
