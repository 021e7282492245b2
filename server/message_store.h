#pragma once
// How account code reaches the messages of an account. The friends-and-messages component
// supplies the full implementation (live delivery, delivery after sign-in); until it is wired
// in, KeptMessages keeps every message for later and delivers nothing after sign-in.
#include <cstdint>
#include <string>

#include "platform/store/document_store.h"
#include "protocol/records/social.h"

namespace hokm::server {

class MessageStore {
 public:
  virtual ~MessageStore() = default;
  // Addresses a message to `message.userId`: delivered at once to a connected addressee,
  // otherwise kept for the next sign-in.
  virtual void AddMessage(protocol::Model_Message message) = 0;
  // Sends the kept messages of the connection's account; run right after each sign-in reply.
  virtual void RetriveAllUserMessage(int connection) = 0;
  // Kept messages addressed to the account or to everybody ("-1").
  virtual store::Result<int32_t> CountMessages(const std::string& userId) = 0;
};

class KeptMessages : public MessageStore {
 public:
  explicit KeptMessages(store::DocumentStore& db) : db_(db) {}
  void AddMessage(protocol::Model_Message message) override;
  void RetriveAllUserMessage(int) override {}
  store::Result<int32_t> CountMessages(const std::string& userId) override;

 private:
  store::DocumentStore& db_;
};

}  // namespace hokm::server
