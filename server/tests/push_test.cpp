// Push notifications of administrator messages, checked against an HTTP server on loopback: the
// request itself, when none is made, and a server that keeps serving while the endpoint hangs.
#include <atomic>

#include "platform/http/tests/loopback_http_server.h"
#include "platform/runtime/log.h"
#include "server/http_push_sender.h"
#include "server/tests/admin_fixture.h"

namespace hokm::server::testing {
namespace {

using hokm::testing::HttpAnswer;
using hokm::testing::HttpExchange;
using hokm::testing::LoopbackHttpServer;
using protocol::Model_Message;
using protocol::OPCODES;
using protocol::ScriptData;

// Fixture for the push tests: UsePush fills config_ with the endpoint and keys, which StartServer
// then hands to the new GameServer, so UsePush and any change to config_ must come before
// StartServer.
class PushTest : public AdminTest {
 protected:
  void UsePush(const LoopbackHttpServer& endpoint) {
    config_.pushUrl = endpoint.base() + "/fcm/send";
    config_.secrets.pushServerKey = "AAAA-server-key";
    config_.secrets.pushSenderId = "123456789";
    // Short enough that a failing push ends quickly. A test that wants another timeout has to set
    // it after this call, or it is overwritten here.
    config_.pushTimeoutMs = 300;
  }

  // A signed-in player whose device has the push token.
  protocol::User_Data Player(TestClient& client, const std::string& device) {
    const protocol::User_Data account = DeviceLogin(client, device);
    client.Send(OPCODES::Set_token, WithScript(ScriptData{.extraString = "token-" + device}));
    // The test awaits no reply to Set_token. The keep-alive round trip in Sync gives the server
    // time to take in the token, so a message sent afterwards finds a device to push to.
    Sync(client);
    return account;
  }

  static Model_Message Notice(const std::string& userId, const std::string& title) {
    Model_Message sms;
    sms.messageType = protocol::messageType::SMS;
    sms.userId = userId;
    sms.title = title;
    // The quotation marks are there to make the JSON body escape them; the expected body below
    // shows them as \".
    sms.desc = "متن \"پیام\"";
    sms.sendAsNotify = true;
    return sms;
  }
};

TEST_P(PushTest, ALiveNotifyingMessageIsPushedOnceWithTheServiceHeadersAndBody) {
  LoopbackHttpServer endpoint([](const HttpExchange&) {
    return HttpAnswer{200, R"({"success":1})"};
  });
  UsePush(endpoint);
  std::vector<std::string> lines;
  // Installed before StartServer so that the lines logged during start-up are captured too and
  // take part in the search for the server key at the end.
  LogSink previous = SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  StartServer();
  TestClient& online = Connect();
  const protocol::User_Data player = Player(online, "phone");
  TestClient& away = Connect();
  const protocol::User_Data absent = Player(away, "away-phone");
  away.Disconnect();
  // Waits until the server itself has dropped the second player. Until then a message to him could
  // still count as live. The administrator is fetched afterwards, so a count of 1 means the online
  // player alone.
  ASSERT_TRUE(PumpUntil([&] { return server_->connections().size() == 1; }));
  TestClient& admin = Admin();

  admin.Send(OPCODES::Send_Sms, Notice(player.userId, "سلام"));
  ASSERT_TRUE(Await(admin, OPCODES::Send_Sms_CallBack));
  auto live = Await(online, OPCODES::Message);
  ASSERT_TRUE(live);
  EXPECT_EQ(Decode<Model_Message>(*live).title, "سلام");
  admin.Send(OPCODES::Send_Sms, Notice(absent.userId, "kept"));
  ASSERT_TRUE(Await(admin, OPCODES::Send_Sms_CallBack));
  // The administrator's callback does not show that the push is over. The log line does, since its
  // status 200 comes from the endpoint's answer.
  ASSERT_TRUE(PumpUntil([&] {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l == "Push Sent: HTTP 200"; });
  }));
  // Another round trip and twenty more pumps give a mistaken second push time to reach the
  // endpoint before the exchanges are counted.
  Sync(admin);
  SetLogSink(previous);

  const std::vector<HttpExchange> pushes = endpoint.exchanges();
  ASSERT_EQ(pushes.size(), 1u);  // the absent player's message is kept, not pushed
  const HttpExchange& push = pushes[0];
  EXPECT_EQ(push.method, "POST");
  EXPECT_EQ(push.target, "/fcm/send");
  EXPECT_EQ(push.headers.at("content-type"), "application/json");
  EXPECT_EQ(push.headers.at("authorization"), "key=AAAA-server-key");
  EXPECT_EQ(push.headers.at("sender"), "id=123456789");
  // The length counts bytes, not letters: the title's four Persian letters alone take eight bytes
  // in UTF-8.
  EXPECT_EQ(push.headers.at("content-length"), std::to_string(push.body.size()));
  // The whole body is compared as text, which fixes the key order, the unescaped UTF-8 and the
  // presence of the empty fields, none of which a parsed comparison would pin down.
  EXPECT_EQ(
      push.body,
      R"({"notification":{"title":"سلام","body":"متن \"پیام\"","icon":"","click_action":"","sound":""},"to":"token-phone"})");
  EXPECT_EQ(server_->db().Count("Messages", store::Filter::Eq("userId", absent.userId)).value, 1);
  for (const std::string& line : lines) EXPECT_EQ(line.find("AAAA-server-key"), std::string::npos);
}

TEST_P(PushTest, TheServerKeepsServingWhileThePushEndpointHangs) {
  // Atomic because the endpoint's handler increments it while the test's own thread is busy
  // pumping the server and reading it.
  std::atomic<int> asked{0};
  LoopbackHttpServer endpoint([&](const HttpExchange&) {
    ++asked;
    HttpAnswer answer;
    answer.hang = true;
    return answer;
  });
  UsePush(endpoint);
  // Has to follow UsePush, which sets 300 ms. With that value the first push could time out during
  // the rounds below and let the next one start.
  config_.pushTimeoutMs = 60000;  // the push stays in flight for the whole test
  StartServer();
  std::vector<TestClient*> players;
  std::vector<protocol::User_Data> accounts;
  for (int i = 0; i < 4; ++i) {
    TestClient& client = Connect();
    players.push_back(&client);
    accounts.push_back(Player(client, "busy-" + std::to_string(i)));
  }
  TestClient& admin = Admin();
  for (const protocol::User_Data& account : accounts) {
    admin.Send(OPCODES::Send_Sms, Notice(account.userId, "now"));
  }
  // One request has arrived and is now held open, so what follows runs with the push worker
  // occupied.
  ASSERT_TRUE(PumpUntil([&] { return asked.load() == 1; }));
  // With a push hanging on the worker, every player's requests and messages still come through.
  for (int round = 0; round < 20; ++round) {
    // All four requests go out before any reply is awaited, so each round has the server answer
    // several players at once, 80 requests over the twenty rounds.
    for (TestClient* player : players) player->Send(OPCODES::Get_Now, protocol::Model_Users{});
    for (TestClient* player : players) ASSERT_TRUE(Await(*player, OPCODES::Get_Now_Callback));
  }
  for (TestClient* player : players) EXPECT_TRUE(Await(*player, OPCODES::Message));
  // Four notices were sent but the endpoint saw one request: pushes go out one at a time, and the
  // others wait behind the hanging one without delaying the live messages.
  EXPECT_EQ(asked.load(), 1);
  // The endpoint goes first (it is this body's), which ends the transfer in flight.
}

TEST(PushRequestTest, MendsTextsThatAreNotUtf8AndKeepsTheKeyOrder) {
  PushOptions options;
  options.url = "http://127.0.0.1:9/send";
  // The request is built but not sent, so nothing has to listen at the address. The byte 0xFF
  // cannot occur in UTF-8 and comes out as the replacement character U+FFFD, the bytes EF BF BD.
  const http::Request request = PushRequest(options, "", "bad \xff title", "");
  EXPECT_EQ(request.method, http::Method::kPost);
  EXPECT_EQ(request.body,
            "{\"notification\":{\"title\":\"bad \xEF\xBF\xBD title\",\"body\":\"\",\"icon\":\"\","
            "\"click_action\":\"\",\"sound\":\"\"},\"to\":\"\"}");
}

// A TEST_P body runs only for the values given here, so these tests run once each, on SQLite.
INSTANTIATE_TEST_SUITE_P(Embedded, PushTest, ::testing::Values(Backend::kSqlite), BackendName);

}  // namespace
}  // namespace hokm::server::testing
