#pragma once
// How account code reaches the messages of an account. The friends-and-messages component
// supplies the full implementation (live delivery, delivery after sign-in); until it is wired
// in, KeptMessages keeps every message for later and delivers nothing after sign-in.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/store/store_session.h"
#include "protocol/records/social.h"

namespace hokm::server {

class Request;

// The lock key of the messages addressed to one account: a message's id is made from their
// count, so two messages to one account must not be added at once.
std::string MessagesKey(const std::string& userId);

class MessageStore {
 public:
  virtual ~MessageStore() = default;
  // Addresses a message to `message.userId`: delivered at once to a connected addressee,
  // otherwise kept for the next sign-in. The request holds the lock of MessagesKey(userId).
  virtual Task<store::Status> AddMessage(Request& request, protocol::Model_Message message) = 0;
  // Sends the kept messages of the request's account; run right after each sign-in reply.
  virtual Task<store::Status> RetriveAllUserMessage(Request& request) = 0;
  // Kept messages addressed to the account or to everybody ("-1").
  virtual Task<store::Result<int32_t>> CountMessages(store::StoreSession& db,
                                                     std::string userId) = 0;
};

class KeptMessages : public MessageStore {
 public:
  Task<store::Status> AddMessage(Request& request, protocol::Model_Message message) override;
  Task<store::Status> RetriveAllUserMessage(Request& request) override;
  Task<store::Result<int32_t>> CountMessages(store::StoreSession& db, std::string userId) override;
};

}  // namespace hokm::server
