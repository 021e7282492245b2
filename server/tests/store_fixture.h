/*
 * Parameterised fixture for store tests: SetUp opens an empty store for the chosen backend and
 * builds a request runner over it, the recording outbox and the connection registry. A test seeds
 * accounts through the helpers, runs coroutines through Call, then reads the outcome from the
 * stored documents and from the outbox. The seeding and reading helpers go to the store directly,
 * past the runner, so they show what was really persisted.
 */
#pragma once
// The server's stores without the server: a fresh store on each backend (a temporary SQLite
// file, or a fresh database on the MongoDB-wire test server), requests run one at a time with an
// outbox that records what they send, and a clock the test sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/document_store.h"
#include "protocol/json_reader.h"
#include "server/connection_registry.h"
#include "server/document_mapping.h"
#include "server/message_store.h"
#include "server/outbox.h"
#include "server/tests/request_runner.h"
#include "server/tests/server_fixture.h"
#include "testing/mongo_server.h"
#include "testing/temp_dir.h"

namespace hokm::server::testing {

struct Sent {
  int connection;
  protocol::Packet packet;
};

class RecordingOutbox : public Outbox {
 public:
  // Keeps a copy, since the caller's packet is only borrowed for the call. The flag is not
  // recorded.
  void Send(int connection, const protocol::Packet& packet, bool) override {
    sent.push_back({connection, packet});
  }
  // In-game packets are dropped, so `sent` holds only packets of the other kind.
  void SendRT(int, const protocol::PacketRT&, bool) override {}

  // The messages (notice 16) sent to `connection`, in order.
  std::vector<protocol::Model_Message> MessagesTo(int connection) const {
    std::vector<protocol::Model_Message> messages;
    for (const Sent& s : sent) {
      // The opcode is checked before decoding, because the Data of other packets holds other
      // records.
      if (s.connection != connection || s.packet.OpCode != protocol::OPCODES::Message) continue;
      auto message = protocol::FromJson<protocol::Model_Message>(s.packet.Data);
      // An unreadable message fails the test and is then left out, so the list can be shorter than
      // the number sent.
      EXPECT_TRUE(message) << s.packet.Data;
      if (message) messages.push_back(*message);
    }
    return messages;
  }

  std::vector<Sent> sent;
};

class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string uri, database;
    if (GetParam() == Backend::kMongo) {
      auto& mongo = hokm::testing::MongoServer::Shared();
      // Only an unavailable server skips the case; any other state but running fails at the
      // assertion below. The skip returns from SetUp with db_ and runner_ still null.
      if (mongo.state() == hokm::testing::MongoServer::State::kUnavailable)
        GTEST_SKIP() << mongo.message();
      ASSERT_EQ(mongo.state(), hokm::testing::MongoServer::State::kRunning) << mongo.message();
      // Static, so the count goes on from case to case in this process. With the process id it
      // gives each case its own database: the third Mongo case of process 4711 uses social_4711_3.
      static int cases = 0;
      uri = mongo.uri();
      database = "social_" + std::to_string(::getpid()) + "_" + std::to_string(++cases);
    } else {
      uri = "sqlite:" + (dir_.path() / "hokm.db").string();
    }
    std::string error;
    db_ = store::OpenStore(uri, database, store::StoreOptions{}, &error);
    // Must stop here on failure, as the next line dereferences db_.
    ASSERT_TRUE(db_) << error;
    runner_ = std::make_unique<RequestRunner>(*db_, outbox_, connections_);
  }

  // Runs `task` as one request of `connection` and gives its result.
  template <typename T>
  T Call(std::function<Task<T>(Request&)> task, int connection = -1) {
    // Stays empty if the task never reaches its result; the caller then gets a default T beside
    // the failed expectation. The lambda refers to this local and to `task`, so the request must
    // be over before Call returns.
    std::optional<T> out;
    EXPECT_TRUE(runner_->Run(
        [&](Request& request) -> Routine { out.emplace(co_await task(request)); }, connection));
    return out ? std::move(*out) : T{};
  }

  protocol::Model_Users StoredAccount(const std::string& userId) {
    auto found = db_->FindFirst("UserAccounts", store::Filter::Eq("userId", userId));
    // A missing account fails the test but still yields a default record, so the caller's later
    // checks fail instead of reading an empty optional.
    EXPECT_TRUE(found.ok() && found.value) << userId;
    if (!found.ok() || !found.value) return {};
    return RecordFromDocument<protocol::Model_Users>(*found.value)
        .value_or(protocol::Model_Users{});
  }

  void SaveAccount(const protocol::Model_Users& account) {
    // Replaces the whole document, so pass a complete account, such as one from StoredAccount or
    // MakeAccount with a field changed.
    auto saved = db_->ReplaceFirst("UserAccounts", store::Filter::Eq("userId", account.userId),
                                   ToDocument(account));
    EXPECT_TRUE(saved.ok() && saved.value);
  }

  // A stored account with an empty friend list, signed out unless given a connection (which
  // then is live).
  protocol::Model_Users MakeAccount(const std::string& userId, const std::string& name,
                                    int connection = -1, int32_t avatar = 0) {
    protocol::Model_Users account;
    account.userId = userId;
    account.displayName = name;
    account.avatar = avatar;
    account.internalId = connection;
    // An account with a connection is put in the registry too, so its stored internalId names a
    // live entry; -1 stands for signed out.
    if (connection != -1) connections_.Add(connection);
    EXPECT_TRUE(db_->Insert("UserAccounts", ToDocument(account)).ok());
    protocol::Model_Friend list;
    list.userId = userId;
    EXPECT_TRUE(db_->Insert("Friends", ToDocument(list)).ok());
    return account;
  }

  std::vector<protocol::Model_Message> Kept(const std::string& userId) {
    auto found = db_->FindAll("Messages", store::Filter::Eq("userId", userId));
    EXPECT_TRUE(found.ok());
    std::vector<protocol::Model_Message> messages;
    // A document that cannot be read becomes a default message, so the size of the result still
    // equals the number of documents found.
    for (const auto& d : found.value)
      messages.push_back(
          RecordFromDocument<protocol::Model_Message>(d).value_or(protocol::Model_Message{}));
    return messages;
  }

  // Members are destroyed in reverse order: the runner goes before the registry, outbox and store
  // it was built from, and the directory goes after the store that has a file in it.
  hokm::testing::TempDir dir_;
  std::unique_ptr<store::DocumentStore> db_;
  RecordingOutbox outbox_;
  ConnectionRegistry connections_;
  std::unique_ptr<RequestRunner> runner_;
  MessageStore messages_;
  // A fixed start, so results do not depend on the day the tests run; a test moves time by
  // assigning to it.
  int64_t nowMs_ = 1'766'400'000'000;
};

}  // namespace hokm::server::testing
