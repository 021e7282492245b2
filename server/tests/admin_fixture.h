/*
 * Sets the initial password in the configuration but leaves the server stopped: a test calls
 * StartServer itself, after any further change to config_. Admin() then signs a new connection in
 * through LoginAdmin, and Signed() puts the password into the records of later requests.
 * StoredSettings reads the document in the store, while DeliveredSettings unpacks the copy a
 * player receives, so tests can compare the two.
 */
#pragma once
// A server with an initial administrator password and helpers that speak the administration
// requests.
#include "server/tests/server_fixture.h"

namespace hokm::server::testing {

inline constexpr const char* kInitialAdminPassword = "first-Admin-pass";

class AdminTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    config_.secrets.adminPassword = kInitialAdminPassword;
  }

  std::optional<protocol::CallbackReturn> LoginAdmin(TestClient& client,
                                                     const std::string& password) {
    protocol::Model_Users request;
    request.password = password;
    client.Send(protocol::OPCODES::Login_Admin, request);
    auto reply = Await(client, protocol::OPCODES::Login_Admin_CallBack);
    if (!reply) return std::nullopt;
    return Decode<protocol::CallbackReturn>(*reply);
  }

  // A connection signed in as administrator.
  TestClient& Admin() {
    // Works only while the initial password is valid and no back-off is running. A refused sign-in
    // marks the test as failed, yet the connection is still returned.
    TestClient& admin = Connect();
    auto reply = LoginAdmin(admin, kInitialAdminPassword);
    EXPECT_TRUE(reply && reply->Sucsess);
    return admin;
  }

  static protocol::Model_Users Signed(protocol::Model_Users record = {},
                                      const std::string& password = kInitialAdminPassword) {
    record.password = password;
    return record;
  }

  protocol::Model_Settings StoredSettings() {
    auto found = server_->db().FindFirst("settings", store::Filter::All());
    EXPECT_TRUE(found.ok() && found.value);
    // EXPECT_TRUE does not leave the function, so a failed look-up has to return before the
    // document is dereferenced.
    if (!found.ok() || !found.value) return {};
    return RecordFromDocument<protocol::Model_Settings>(*found.value)
        .value_or(protocol::Model_Settings{});
  }

  // The settings a full account reply carries.
  protocol::Model_Settings DeliveredSettings(const protocol::User_Data& account) {
    auto script = protocol::FromJson<protocol::ScriptData>(account.scriptData);
    EXPECT_TRUE(script);
    auto settings = protocol::FromJson<protocol::Model_Settings>(script ? script->extraString : "");
    EXPECT_TRUE(settings);
    return settings.value_or(protocol::Model_Settings{});
  }

  // Moves the server's clock past any sign-in back-off.
  void WaitOutBackOff() { nowMs_ += 120'000; }
};

}  // namespace hokm::server::testing
