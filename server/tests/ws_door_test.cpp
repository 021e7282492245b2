// The WebSocket door: browsers reach the same registry, handlers, rooms and relay as UDP
// players, with the same caps and drops; the door also hands out the files of the web root.
#include <fstream>

#include "platform/net/web_files.h"
#include "server/tests/server_fixture.h"
#include "server/tests/ws_test_client.h"
#include "testing/free_port.h"

namespace hokm::server::testing {
namespace {

using protocol::OPCODES;

// Runs a server with its WebSocket door open and a small web root, and moves browsers, UDP clients
// and the server forward in one pump loop.
class WsDoorTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // The port and web root must be in the configuration before StartServer below.
    config_.wsPort = hokm::testing::FreeLoopbackPort();
    config_.webRoot = (dir_.path() / "web").string();
    std::filesystem::create_directories(dir_.path() / "web");
    std::ofstream(dir_.path() / "web" / "index.html") << "<!doctype html><title>hokm</title>";
    std::ofstream(dir_.path() / "web" / "hokm.wasm") << "\0asm";
    // Lies one level above the web root, exactly where "/../secret.txt" would lead if dot segments
    // were followed.
    std::ofstream(dir_.path() / "secret.txt") << "not for browsers";
    // Hooks the browsers into the fixture's pump, so waiting on the server also runs their pending
    // connects and reads.
    onPump_ = [this] {
      for (WsTestClient& client : browsers_) client.Poll();
    };
    StartServer();
    ASSERT_NE(server_->wsPort(), 0);
  }
  void TearDown() override {
    // Browsers go first, while the server still exists. The pump hook then loops over an empty
    // list.
    browsers_.clear();
    ServerTest::TearDown();
  }

  // Adds a browser and returns once it is usable. The reference stays valid when more browsers are
  // added, because a list never moves its elements.
  WsTestClient& ConnectBrowser() {
    WsTestClient& client = browsers_.emplace_back();
    // Counted before connecting, so the wait sees this browser's own entry appear. The client's
    // handshake and the server's registration can finish in different turns, hence both
    // conditions.
    const size_t before = server_->connections().size();
    client.Connect(server_->wsPort());
    EXPECT_TRUE(PumpUntil([&] { return client.open() && server_->connections().size() > before; }));
    return client;
  }

  // Gives nothing if the packet never comes and does not fail the test itself, so the caller must
  // check the result. Other packets stay queued in the client.
  std::optional<protocol::Packet> AwaitWs(WsTestClient& client, OPCODES code) {
    std::optional<protocol::Packet> got;
    PumpUntil([&] { return (got = client.Take(code)).has_value(); });
    return got;
  }

  // Everything sent before a keep-alive has been handled once its answer is back.
  void SyncWs(WsTestClient& client) {
    client.SendText(OPCODES::Keep_Connection_Alive, "");
    // The keep-alive is answered with code None. A failed assertion here leaves only this helper;
    // the calling test goes on.
    ASSERT_TRUE(AwaitWs(client, OPCODES::None).has_value());
  }

  // On a missing or unreadable reply this gives a default record, so callers check that userId is
  // not empty.
  protocol::User_Data SignInBrowser(WsTestClient& client, const std::string& deviceId) {
    protocol::Model_Users request;
    request.deviceId = deviceId;
    client.Send(OPCODES::Device_Login, request);
    auto reply = AwaitWs(client, OPCODES::Device_LoginSuscess);
    EXPECT_TRUE(reply.has_value());
    return reply ? protocol::FromJson<protocol::User_Data>(reply->Data)
                       .value_or(protocol::User_Data{})
                 : protocol::User_Data{};
  }

  HttpAnswer Get(const std::string& target) {
    HttpTestGet get(server_->wsPort(), target);
    // The request has its own io_context, which the pump hook does not know, so the condition
    // polls it on each turn.
    EXPECT_TRUE(PumpUntil([&] {
      get.Poll();
      return get.done();
    }));
    return get.answer();
  }

  // A list, because pending callbacks hold each client's address and a vector could move the
  // clients as it grows.
  std::list<WsTestClient> browsers_;
};

// Follows the account's stored internalId through its life: the connection's id while the browser
// is there, -1 once it has gone.
TEST_P(WsDoorTest, ABrowserSignsInOnItsOwnConnectionAndIsSignedOutWhenItCloses) {
  WsTestClient& browser = ConnectBrowser();
  const protocol::User_Data user = SignInBrowser(browser, "phone-browser");
  ASSERT_FALSE(user.userId.empty());
  const protocol::Model_Users stored = StoredAccount(user.userId);
  // 1 << 20 is 1048576, so ids given by this door start far above the small numbers of peer slots.
  EXPECT_GE(stored.internalId, 1 << 20) << "a browser's id must not clash with a UDP peer slot";
  EXPECT_EQ(server_->connections().AccountOf(stored.internalId) != nullptr, true);
  // A UDP player connecting meanwhile gets an id of its own.
  TestClient& udp = Connect();
  EXPECT_NE(udp.connectionId(), stored.internalId);

  // Destroying the client drops its TCP connection without a closing handshake, so this also
  // covers a browser that just vanishes.
  browsers_.clear();
  // The one entry left is the UDP player.
  ASSERT_TRUE(PumpUntil([&] { return server_->connections().size() == 1; }));
  // The registry can shrink before the account is written, so a round trip comes between the wait
  // and the read.
  Sync(udp);
  EXPECT_EQ(StoredAccount(user.userId).internalId, -1);
}

TEST_P(WsDoorTest, BadMessagesAreDroppedAndTheConnectionStays) {
  WsTestClient& browser = ConnectBrowser();
  // The Data field alone is as long as the receive cap, so with the JSON around it the message is
  // certain to exceed it.
  const std::string oversized = protocol::ToJson(protocol::Packet{
      OPCODES::Device_Login, 0, std::string(TestClient::Options().receiveCap, 'x')});
  struct Case {
    const char* what;
    std::string text;
    bool binary;
  };
  // The binary case gives its length, 4, because it begins with a zero byte that would otherwise
  // end the string at once. In the last case the outer JSON is well formed and only the record
  // inside Data is cut off.
  const Case cases[] = {
      {"not JSON", "{{{ hello", false},
      {"binary garbage", std::string("\x00\xff\x10\x80", 4), true},
      {"a reply code", protocol::ToJson(protocol::Packet{OPCODES::RegisterSuscess, 0, "{}"}),
       false},
      {"over the receive cap", oversized, false},
      {"a record that cannot be read", R"({"OpCode":8,"Sender":0,"Data":"[1,2"})", false},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.what);
    browser.SendRaw(bad.text, bad.binary);
    // The answer shows that the server has got past the bad message and still serves this
    // connection, so each case is judged before the next is sent.
    SyncWs(browser);
    EXPECT_TRUE(browser.open());
  }
  // Nothing but the keep-alive answers came back, and the connection still signs in.
  EXPECT_FALSE(browser.Take(OPCODES::Device_LoginErr));
  // SyncWs takes out only the None answers, so a login reply to any of the bad messages would
  // still be queued here.
  EXPECT_FALSE(browser.Take(OPCODES::Device_LoginSuscess));
  EXPECT_FALSE(SignInBrowser(browser, "after-bad-input").userId.empty());
}

// The seven raw bytes are a two-byte frame header and five of text. In the second header byte,
// 0x05, the length is 5 and the mask bit, 0x80, is clear.
TEST_P(WsDoorTest, AFrameThatBreaksTheWebSocketRulesClosesOnlyItsConnection) {
  WsTestClient& broken = ConnectBrowser();
  WsTestClient& good = ConnectBrowser();
  // A client's frames must be masked: an unmasked text frame is a protocol error.
  broken.SendBytes(std::string("\x81\x05hello", 7));
  // The count alone does not say which connection was closed; the sign-in that follows proves the
  // good one is still there.
  ASSERT_TRUE(PumpUntil([&] { return server_->connections().size() == 1; }));
  EXPECT_FALSE(SignInBrowser(good, "still-served").userId.empty());
}

TEST_P(WsDoorTest, ABrowserAndAUdpPlayerFindEachOtherInAFriendSearchAndTalkThroughTheRoom) {
  WsTestClient& browser = ConnectBrowser();
  const protocol::User_Data web = SignInBrowser(browser, "web-friend");
  TestClient& udp = Connect();
  const protocol::User_Data native = DeviceLogin(udp, "udp-friend");
  // Builds a search for one particular friend: the friend's id goes into a script record, which
  // travels as JSON text inside scriptData.
  auto search = [](const protocol::User_Data& who, const std::string& friendId) {
    protocol::ScriptData script;
    script.extrInt = 0;
    script.extraString = friendId;
    protocol::User_Data record;
    record.userId = who.userId;
    record.scriptData = protocol::ToJson(script);
    return record;
  };
  browser.Send(OPCODES::Match_Making, search(web, native.userId));
  // Waiting for this answer puts the browser's search ahead of the UDP player's, which fixes the
  // seat order checked below: browser first, UDP player second.
  ASSERT_TRUE(AwaitWs(browser, OPCODES::Match_Making_callback));
  udp.Send(OPCODES::Match_Making, search(native, web.userId));
  auto webRoom = AwaitWs(browser, OPCODES::Match_Find);
  auto udpRoom = Await(udp, OPCODES::Match_Find);
  ASSERT_TRUE(webRoom && udpRoom);
  const auto room =
      protocol::FromJson<protocol::Model_Room>(webRoom->Data).value_or(protocol::Model_Room{});
  ASSERT_EQ(room.users.size(), 2u);
  EXPECT_EQ(room.users[0].userId, web.userId);
  EXPECT_EQ(room.users[1].userId, native.userId);

  // The relay carries in-game messages both ways between the two doors.
  protocol::PacketRT card;
  card.OpCodes = protocol::OPCODE::ME;
  card.roomId = room.roomId;
  // The sender is the seat's peerId as the room lists it, so the same card serves both directions
  // once Sender and Data are changed.
  card.Sender = room.users[0].peerId;
  card.Data = "from the browser";
  browser.SendRaw(protocol::ToJson(card));
  ASSERT_TRUE(PumpUntil([&] { return !udp.relayed().empty(); }));
  EXPECT_EQ(udp.relayed().front().packet.Data, "from the browser");
  card.Sender = room.users[1].peerId;
  card.Data = "from udp";
  udp.SendRT(card);
  ASSERT_TRUE(PumpUntil([&] { return !browser.relayed().empty(); }));
  EXPECT_EQ(browser.relayed().front().Data, "from udp");
}

TEST_P(WsDoorTest, TheWebRootIsServedAndNothingOutsideIt) {
  HttpAnswer page = Get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<!doctype html><title>hokm</title>");
  EXPECT_EQ(page.type, "text/html; charset=utf-8");
  // The query is cut off before the type is chosen, so "?v=2" does not hide the .wasm ending.
  EXPECT_EQ(Get("/hokm.wasm?v=2").type, "application/wasm");
  // Plain dot segments, the same percent-encoded, a file that does not exist and a target without
  // a leading slash all get the same answer.
  for (const char* outside : {"/../secret.txt", "/%2e%2e/secret.txt", "/missing.js", "nothing"}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(Get(outside).status, 404);
  }
  // Browsers and the UDP registry are unaffected by the file requests.
  EXPECT_EQ(server_->connections().size(), 0u);
}

// Checks the mapping from target to path without a server. A target needs a leading slash, a query
// or fragment is cut off, and a directory gets index.html. Dot segments are refused even where the
// result would stay inside, as in "/a/./b".
TEST(WebFilePath, StaysInsideTheRoot) {
  struct Case {
    const char* target;
    const char* path;  // empty: refused
  };
  const Case cases[] = {
      {"/", "/w/index.html"},
      {"/a/b.js", "/w/a/b.js"},
      {"/x.wasm?q=1#f", "/w/x.wasm"},
      {"/sub/", "/w/sub/index.html"},
      {"/../etc/passwd", ""},
      {"/a/../../b", ""},
      {"/a/./b", ""},
      {"/%2e%2e/b", ""},
      {"/a\\..\\b", ""},
      {"relative", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The root is given with a trailing slash, and the expected paths show that it is not doubled.
    EXPECT_EQ(net::WebFilePath("/w/", c.target), c.path);
  }
  EXPECT_EQ(net::WebFilePath("", "/index.html"), "");
}

// Runs these tests on SQLite alone, so they need no Mongo server.
INSTANTIATE_TEST_SUITE_P(Stores, WsDoorTest, ::testing::Values(Backend::kSqlite), BackendName);

}  // namespace
}  // namespace hokm::server::testing
