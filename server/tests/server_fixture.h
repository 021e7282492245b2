#pragma once
// Runs the real server in-process, on its own scheduler, with a fresh store (a temporary
// SQLite file, or a fresh database on the MongoDB-wire test server), on a free loopback port.
// The test pumps the server and its clients until the reply it expects or a generous deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <memory>

#include "protocol/records.h"
#include "server/document_mapping.h"
#include "server/game_server.h"
#include "server/tests/test_client.h"
#include "testing/mongo_server.h"
#include "testing/temp_dir.h"

namespace hokm::server::testing {

enum class Backend { kSqlite, kMongo };

inline void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::kSqlite ? "sqlite" : "mongo");
}

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "Sqlite" : "Mongo";
}

class ServerTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    config_.bindAddress = "127.0.0.1";
    config_.settings.serverPort = 0;
    if (GetParam() == Backend::kMongo) {
      auto& mongo = hokm::testing::MongoServer::Shared();
      if (mongo.state() == hokm::testing::MongoServer::State::kUnavailable) {
        GTEST_SKIP() << "MongoDB-wire test server unavailable: " << mongo.message();
      }
      ASSERT_EQ(mongo.state(), hokm::testing::MongoServer::State::kRunning) << mongo.message();
      static int counter = 0;
      config_.storeUri = mongo.uri();
      config_.settings.databaseName =
          "hokm_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    } else {
      config_.storeUri = "sqlite:" + (dir_.path() / "hokm.db").string();
    }
  }

  void TearDown() override {
    clients_.clear();
    server_.reset();
  }

  // Starts (or restarts) the server on the fixture's store.
  void StartServer() {
    clients_.clear();
    server_.reset();
    server_ = std::make_unique<GameServer>(config_, [this] { return nowMs_; });
    if (storeLayer_) server_->LayerStore(storeLayer_);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    ASSERT_TRUE(server_->listening());
  }

  void PumpOnce() {
    if (onPump_) onPump_();
    server_->RunOnce(0);
    for (TestClient& client : clients_) client.Poll();
  }

  template <typename Pred>
  bool PumpUntil(Pred done, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      PumpOnce();
    }
    return true;
  }

  // A client connected to the server (the server has accepted it).
  TestClient& Connect() {
    TestClient& client = clients_.emplace_back();
    EXPECT_TRUE(client.Connect(server_->port()));
    const size_t before = server_->connections().size();
    EXPECT_TRUE(
        PumpUntil([&] { return client.connected() && server_->connections().size() > before; }));
    return client;
  }

  std::optional<Received> Await(TestClient& client, protocol::OPCODES code) {
    std::optional<Received> got;
    PumpUntil([&] { return (got = client.Take(code)).has_value(); });
    return got;
  }

  // Sends a keep-alive and waits for its answer: everything the server sent before it on the
  // reliable channel has been handled by then, so "no reply" can be told for sure.
  void Sync(TestClient& client) {
    client.SendText(protocol::OPCODES::Keep_Connection_Alive, "");
    ASSERT_TRUE(Await(client, protocol::OPCODES::None).has_value());
    for (int i = 0; i < 20; ++i) PumpOnce();
  }

  template <protocol::IsRecord T>
  static T Decode(const Received& received) {
    auto record = protocol::FromJson<T>(received.packet.Data);
    EXPECT_TRUE(record.has_value()) << received.packet.Data;
    return record.value_or(T{});
  }

  // Device sign-in; returns the success reply's record.
  protocol::User_Data DeviceLogin(TestClient& client, const std::string& deviceId,
                                  const std::string& code = {}) {
    protocol::Model_Users request;
    request.deviceId = deviceId;
    request.refferalCode = code;
    client.Send(protocol::OPCODES::Device_Login, request);
    auto reply = Await(client, protocol::OPCODES::Device_LoginSuscess);
    EXPECT_TRUE(reply.has_value()) << "no sign-in reply for " << deviceId;
    return reply ? Decode<protocol::User_Data>(*reply) : protocol::User_Data{};
  }

  protocol::Model_Users StoredAccount(const std::string& userId) {
    auto found = server_->db().FindFirst("UserAccounts", store::Filter::Eq("userId", userId));
    EXPECT_TRUE(found.ok() && found.value) << userId;
    if (!found.ok() || !found.value) return {};
    return RecordFromDocument<protocol::Model_Users>(*found.value)
        .value_or(protocol::Model_Users{});
  }

  void StoreAccount(const protocol::Model_Users& account) {
    ASSERT_TRUE(server_->db()
                    .ReplaceFirst("UserAccounts", store::Filter::Eq("userId", account.userId),
                                  ToDocument(account))
                    .ok());
  }

  void SetSettings(const std::function<void(protocol::Model_Settings&)>& change) {
    const store::Filter used = store::Filter::Ne("videoCount", int32_t{-1});
    auto found = server_->db().FindFirst("settings", used);
    ASSERT_TRUE(found.ok() && found.value);
    auto settings = RecordFromDocument<protocol::Model_Settings>(*found.value);
    ASSERT_TRUE(settings);
    change(*settings);
    ASSERT_TRUE(server_->db().ReplaceFirst("settings", used, ToDocument(*settings)).ok());
  }

  static protocol::Model_Users WithScript(protocol::ScriptData script,
                                          protocol::Model_Users record = {}) {
    record.scriptData = protocol::ToJson(script);
    return record;
  }

  hokm::testing::TempDir dir_;
  ServerConfig config_;
  GameServer::StoreLayer storeLayer_;  // put around the store by StartServer when set
  std::function<void()> onPump_;       // run before every pump of the server
  int64_t nowMs_ = 1'766'400'000'000;  // a fixed day, moved by the free-coin tests
  std::unique_ptr<GameServer> server_;
  std::list<TestClient> clients_;
};

}  // namespace hokm::server::testing
