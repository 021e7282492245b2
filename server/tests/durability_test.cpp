// A server killed with SIGKILL in the middle of a stream of coin credits keeps every credit it
// acknowledged.
#include <gtest/gtest.h>

#include <chrono>
#include <list>

#include "protocol/records.h"
#include "server/tests/child_server.h"
#include "server/tests/test_client.h"
#include "testing/free_port.h"
#include "testing/temp_dir.h"

namespace hokm::server::testing {
namespace {

using protocol::OPCODES;
using Clock = std::chrono::steady_clock;

class DurabilityTest : public ::testing::Test {
 protected:
  // Returns once the child is spawned, which may be before it listens; ConnectAll bridges that
  // gap. Both starts use the same port and database file, so the second process opens what the
  // first left behind.
  void StartServer() {
    ASSERT_TRUE(server_.Start({"--bind", "127.0.0.1", "--port", std::to_string(port_), "--store",
                               "sqlite:" + (dir_.path() / "hokm.db").string()},
                              (dir_.path() / "server.log").string()));
  }

  // Polls every client, not just the one being waited for. The condition may do work of its own,
  // as it runs again on each pass until it holds or the time is up.
  template <typename Pred>
  bool PumpUntil(std::list<TestClient>& clients, Pred done, double seconds = 20) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > deadline) return false;
      for (TestClient& client : clients) client.Poll();
    }
    return true;
  }

  // Connects every client, retrying while the child is still starting.
  bool ConnectAll(std::list<TestClient>& clients) {
    return PumpUntil(clients, [&] {
      bool all = true;
      for (TestClient& client : clients) {
        if (client.disconnected()) client.Connect(port_);
        all = all && client.connected();
      }
      return all;
    });
  }

  // The device id depends only on the index, so the same index reaches the same account after the
  // restart. A timeout fails the test and yields an empty User_Data.
  protocol::User_Data SignIn(std::list<TestClient>& clients, TestClient& client, int index) {
    protocol::Model_Users request;
    request.deviceId = "durable-" + std::to_string(index);
    client.Send(OPCODES::Device_Login, request);
    std::optional<Received> reply;
    EXPECT_TRUE(PumpUntil(
        clients, [&] { return (reply = client.Take(OPCODES::Device_LoginSuscess)).has_value(); }));
    return reply ? protocol::FromJson<protocol::User_Data>(reply->packet.Data)
                       .value_or(protocol::User_Data{})
                 : protocol::User_Data{};
  }

  static void SendCredit(TestClient& client) {
    protocol::ScriptData script;
    // One coin per credit, which is what makes the upper bound after the restart exactly one more.
    script.extrInt = 1;
    protocol::Model_Users request;
    request.scriptData = protocol::ToJson(script);
    client.Send(OPCODES::Add_Coin, request);
  }

  hokm::testing::TempDir dir_;
  uint16_t port_ = hokm::testing::FreeLoopbackPort();
  // Declared last and so destroyed first: the child is killed and reaped before dir_ goes.
  ChildServer server_;
};

TEST_F(DurabilityTest, AcknowledgedCreditsSurviveSigkill) {
  constexpr int kClients = 8;
  constexpr int kAcksBeforeKill = 300;
  StartServer();
  // The balance in each client's latest successful reply, which carries it in errorCode: 15 after
  // five credits on a starting 10.
  std::vector<int32_t> acked(kClients, 0);
  {
    std::list<TestClient> clients(kClients);
    ASSERT_TRUE(ConnectAll(clients));
    int index = 0;
    for (TestClient& client : clients) SignIn(clients, client, index++);
    for (TestClient& client : clients) SendCredit(client);
    int total = 0;
    ASSERT_TRUE(PumpUntil(clients, [&] {
      int i = 0;
      for (TestClient& client : clients) {
        if (auto reply = client.Take(OPCODES::Add_Coin_Callback)) {
          auto result = protocol::FromJson<protocol::CallbackReturn>(reply->packet.Data);
          if (result && result->Sucsess) acked[i] = result->errorCode;
          ++total;
          SendCredit(client);  // one credit always in flight when the kill comes
        }
        ++i;
      }
      return total >= kAcksBeforeKill;
    }));
    // Kill also waits for the process to end, so the old server is gone before the next one takes
    // the port and file.
    server_.Kill(SIGKILL);
  }

  StartServer();
  std::list<TestClient> clients(kClients);
  ASSERT_TRUE(ConnectAll(clients));
  int index = 0;
  for (TestClient& client : clients) {
    const protocol::User_Data account = SignIn(clients, client, index);
    // A device account starts with 10; the credit in flight at the kill may or may not have
    // been committed, every acknowledged one must have been.
    EXPECT_GE(account.coincount, acked[index]) << index;
    // A client sends its next credit only after taking a reply, so at most one is unanswered: 47
    // acknowledged allows 47 or 48.
    EXPECT_LE(account.coincount, acked[index] + 1) << index;
    // Shows that each client had a credit acknowledged; a value still at 0 would meet the lower
    // bound whatever was lost.
    EXPECT_GT(acked[index], 10) << index;
    ++index;
  }
}

}  // namespace
}  // namespace hokm::server::testing
