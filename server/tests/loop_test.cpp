// The server loop as peers see it: keep-alives, what is ignored, connections coming and going,
// start-up and shutdown.
#include "platform/store/tests/failing_vfs.h"
#include "server/tests/server_fixture.h"
#include "testing/free_port.h"

namespace hokm::server::testing {
namespace {

using protocol::Model_Users;
using protocol::OPCODES;

class LoopTest : public ServerTest {
 protected:
  // The server's store goes first: its files use the failing file system while open.
  void TearDown() override {
    ServerTest::TearDown();
    disk_.reset();
  }

  int32_t OnlineUsers() {
    auto stats = server_->db().FindFirst("Stats", store::Filter::All());
    EXPECT_TRUE(stats.ok() && stats.value);
    return stats.value ? stats.value->GetInt32("onlineUsers", -99) : -99;
  }

  std::unique_ptr<store::testing::FailingLogWrites> disk_;
};

TEST_P(LoopTest, KeepAliveIsAnsweredUnreliablyWithAnEmptyPacket) {
  StartServer();
  TestClient& client = Connect();
  client.SendText(OPCODES::Keep_Connection_Alive, "");
  auto reply = Await(client, OPCODES::None);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->reliable);
  EXPECT_EQ(protocol::ToJson(reply->packet), R"({"OpCode":0,"Sender":0,"Data":""})");
}

// Keep-alives are answered as they come, except behind a request of the same connection that
// waits for its frame: the answers keep the order of the questions.
TEST_P(LoopTest, AKeepAliveBehindARequestIsAnsweredAfterIt) {
  StartServer();
  TestClient& client = Connect();
  protocol::Model_Users request;
  request.deviceId = "device-order";
  for (int round = 0; round < 5; ++round) {
    client.Send(OPCODES::Device_Login, request);
    client.SendText(OPCODES::Keep_Connection_Alive, "", net::Channel::kUnreliable);
    ASSERT_TRUE(PumpUntil([&] { return client.inbox().size() >= 2; }));
    EXPECT_EQ(client.inbox()[0].packet.OpCode, OPCODES::Device_LoginSuscess) << round;
    EXPECT_EQ(client.inbox()[1].packet.OpCode, OPCODES::None) << round;
    while (!client.inbox().empty()) client.Take(client.inbox().front().packet.OpCode);
  }
}

TEST_P(LoopTest, NonRequestsAndUnreadableTextsAreIgnored) {
  StartServer();
  TestClient& client = Connect();
  client.SendRaw("not json");
  client.SendRaw("[1,2]");
  client.SendText(OPCODES::RegisterSuscess, "{}");
  client.SendRaw(R"({"OpCode":78,"Sender":0,"Data":""})");
  client.SendText(OPCODES::Device_Login, "{\"deviceId\":5}");  // a number where text belongs
  Sync(client);
  EXPECT_EQ(client.inbox().size(), 0u);
  EXPECT_TRUE(client.connected());
}

TEST_P(LoopTest, MalformedRequestsOfEveryCodeLeaveTheServerServing) {
  StartServer();
  TestClient& client = Connect();
  DeviceLogin(client, "fuzzer");  // so that handlers needing an account get past that check
  const std::string payloads[] = {
      "",
      "{}",
      "not json",
      "[]",
      R"({"userId":5})",
      R"({"scriptData":"{\"extrInt\":\"many\"}"})",
      R"({"scriptData":"not a record"})",
      R"({"coincount":99999999999})",
      std::string(9000, '{'),
  };
  for (int code = 0; code <= 80; ++code) {
    if (code == static_cast<int>(OPCODES::Down_Server)) continue;
    for (const std::string& data : payloads) {
      client.SendText(static_cast<OPCODES>(code), data);
    }
    PumpOnce();
  }
  Sync(client);
  EXPECT_TRUE(client.connected());
  EXPECT_FALSE(server_->downServer());
}

TEST_P(LoopTest, ConnectionsComeAndGoAndTheCounterFollows) {
  StartServer();
  EXPECT_EQ(OnlineUsers(), 0);
  TestClient& a = Connect();
  TestClient& b = Connect();
  TestClient& c = Connect();
  EXPECT_EQ(OnlineUsers(), 3);
  // a and b leave in the same frame; c, the last in the list, moves forward and is still served.
  a.Disconnect();
  b.Disconnect();
  c.SendText(OPCODES::Keep_Connection_Alive, "");
  for (int i = 0; i < 50; ++i) {
    a.Poll();
    b.Poll();
    c.Poll();
  }
  ASSERT_TRUE(PumpUntil([&] { return server_->connections().size() == 1; }));
  EXPECT_TRUE(Await(c, OPCODES::None));
  EXPECT_EQ(server_->connections().connections().front().id, c.connectionId());
  EXPECT_EQ(OnlineUsers(), 1);
}

TEST_P(LoopTest, StartClearsStaleSignInsAndSeedsOnce) {
  config_.settings.gameVersion = 7;
  StartServer();
  TestClient& client = Connect();
  const protocol::User_Data me = DeviceLogin(client, "stale");
  ASSERT_NE(StoredAccount(me.userId).internalId, -1);
  // A run that ends without handling its disconnects leaves the account marked signed in.
  Model_Users account = StoredAccount(me.userId);
  account.internalId = 0;
  StoreAccount(account);

  StartServer();
  EXPECT_EQ(StoredAccount(me.userId).internalId, -1);
  for (const char* collection : {"gameinfo", "Stats", "settings"}) {
    EXPECT_EQ(server_->db().Count(collection, store::Filter::All()).value, 1) << collection;
  }
  auto info = server_->db().FindFirst("gameinfo", store::Filter::All());
  ASSERT_TRUE(info.value);
  EXPECT_EQ(info.value->GetInt32("versionCode"), 7);
  TestClient& stranger = Connect();
  stranger.Send(OPCODES::Add_Coin, Model_Users{});
  auto coins = Await(stranger, OPCODES::Add_Coin_Callback);
  ASSERT_TRUE(coins);
  EXPECT_FALSE(Decode<protocol::CallbackReturn>(*coins).Sucsess);
}

TEST_P(LoopTest, ANewConnectionNeverInheritsAnAccountLeftBoundToItsId) {
  disk_ = std::make_unique<store::testing::FailingLogWrites>();
  StartServer();
  TestClient& first = Connect();
  const protocol::User_Data owner = DeviceLogin(first, "owner-device");
  const int id = StoredAccount(owner.userId).internalId;
  ASSERT_NE(id, -1);
  // The sign-out on that disconnect fails with its frame: the account still names the id.
  hokm::testing::LogCapture log;
  disk_->failLogWrites = true;
  first.Disconnect();
  ASSERT_TRUE(PumpUntil(
      [&] { return server_->connections().size() == 0 && log.Contains("Commit Failed"); }));
  disk_->failLogWrites = false;
  ASSERT_EQ(StoredAccount(owner.userId).internalId, id);

  TestClient& stranger = Connect();
  ASSERT_EQ(stranger.connectionId(), id);  // the freed slot is handed out again
  Sync(stranger);
  EXPECT_EQ(StoredAccount(owner.userId).internalId, -1);
  stranger.Send(OPCODES::Add_Coin, Model_Users{});
  auto coins = Await(stranger, OPCODES::Add_Coin_Callback);
  ASSERT_TRUE(coins);
  EXPECT_FALSE(Decode<protocol::CallbackReturn>(*coins).Sucsess);
}

TEST_P(LoopTest, ShutdownNeedsTheConfiguredPassword) {
  struct Case {
    std::string configured, sent;
    bool goesDown;
  } cases[] = {{"", "", false}, {"s3cret", "wrong", false}, {"s3cret", "s3cret", true}};
  for (const Case& c : cases) {
    config_.secrets.shutdownPassword = c.configured;
    StartServer();
    TestClient& admin = Connect();
    Model_Users request;
    request.password = c.sent;
    admin.Send(OPCODES::Down_Server, request);
    if (!c.goesDown) {
      Sync(admin);
      EXPECT_FALSE(server_->downServer()) << c.configured << "/" << c.sent;
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return server_->downServer(); }));
    TestClient& late = clients_.emplace_back();
    ASSERT_TRUE(late.Connect(server_->port()));
    // The silent server never answers the connect: the client gives up on its own.
    EXPECT_TRUE(PumpUntil([&] { return late.disconnected(); }, 30));
    EXPECT_FALSE(late.connected());
    EXPECT_EQ(server_->connections().size(), 1u);
  }
}

TEST_P(LoopTest, LiveSettingsDoNotMoveTheBoundPort) {
  const uint16_t port = hokm::testing::FreeLoopbackPort();
  config_.settings.serverPort = port;
  config_.settings.isLive = true;
  config_.settings.serverPort_Live = port == 65535 ? port - 1 : port + 1;
  StartServer();
  EXPECT_EQ(server_->port(), port);
  TestClient& client = Connect();
  client.SendText(OPCODES::Keep_Connection_Alive, "");
  EXPECT_TRUE(Await(client, OPCODES::None));
}

TEST_P(LoopTest, PortInUseIsLoggedAndNothingIsServed) {
  StartServer();
  hokm::testing::LogCapture log;
  ServerConfig second = config_;
  second.settings.serverPort = server_->port();
  second.storeUri = "sqlite:" + (dir_.path() / "second.db").string();
  GameServer other(second);
  std::string error;
  ASSERT_TRUE(other.Start(error)) << error;
  EXPECT_FALSE(other.listening());
  EXPECT_TRUE(log.Contains("Faild To Bind To Port " + std::to_string(server_->port())));
}

// A frame's writes are committed before its replies go out. When the commit fails, none of the
// frame's replies is sent (the client would hold a confirmation of a credit that is gone), and
// the next frame is served as usual.
TEST_P(LoopTest, AFailedCommitSendsNoneOfTheFramesReplies) {
  disk_ = std::make_unique<store::testing::FailingLogWrites>();
  StartServer();
  TestClient& client = Connect();
  DeviceLogin(client, "unlucky");
  protocol::ScriptData script;
  script.extrInt = 1;
  auto credit = [&]() -> int32_t {
    auto reply = Await(client, OPCODES::Add_Coin_Callback);
    return reply ? Decode<protocol::CallbackReturn>(*reply).errorCode : -1;
  };
  client.Send(OPCODES::Add_Coin, WithScript(script));
  const int32_t before = credit();
  ASSERT_GT(before, 0);

  hokm::testing::LogCapture log;
  script.extrInt = 5;
  disk_->failLogWrites = true;
  client.Send(OPCODES::Add_Coin, WithScript(script));
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("Commit Failed, Replies Dropped: 1"); }));
  disk_->failLogWrites = false;

  script.extrInt = 1;
  client.Send(OPCODES::Add_Coin, WithScript(script));
  EXPECT_EQ(credit(), before + 1);
  Sync(client);
  EXPECT_FALSE(client.Take(OPCODES::Add_Coin_Callback).has_value());
}

// Each request of a frame is all or nothing. Three new players sign in in one frame; the first,
// who came with a referral code, has its owner credited, and then the disk fails under the
// owner's kept message, which the request must add to. That request is undone (the owner keeps
// the balance it had, the newcomer gets no account and no answer) and the other two commit.
TEST_P(LoopTest, AFailingRequestIsUndoneAloneAndTheRestOfItsFrameCommits) {
  disk_ = std::make_unique<store::testing::FailingLogWrites>();
  StartServer();
  SetSettings([](protocol::Model_Settings& s) { s.refralprize = 100; });
  const protocol::User_Data owner = DeviceLogin(Connect(), "owner");
  const std::string code = StoredAccount(owner.userId).refferalCode;
  protocol::Model_Message kept;
  kept.userId = owner.userId;
  kept.extraString = "POISONED-BLOCK";
  ASSERT_TRUE(server_->db().Insert("Messages", ToDocument(kept)).ok());
  StartServer();  // a cold page cache: the message's block is read from the disk again
  disk_->poison = "POISONED-BLOCK";

  TestClient& referred = Connect();
  TestClient& second = Connect();
  TestClient& third = Connect();
  hokm::testing::LogCapture log;
  Model_Users request;
  request.deviceId = "referred";
  request.refferalCode = code;
  referred.Send(OPCODES::Device_Login, request);
  request.refferalCode.clear();
  request.deviceId = "second";
  second.Send(OPCODES::Device_Login, request);
  request.deviceId = "third";
  third.Send(OPCODES::Device_Login, request);
  ASSERT_TRUE(Await(second, OPCODES::Device_LoginSuscess));
  ASSERT_TRUE(Await(third, OPCODES::Device_LoginSuscess));
  Sync(referred);
  disk_->poison = nullptr;
  EXPECT_EQ(referred.inbox().size(), 0u);
  EXPECT_TRUE(log.Contains("Store Error: insert Messages"));

  EXPECT_EQ(StoredAccount(owner.userId).coincount, 10);
  auto accountsOf = [&](const char* device) {
    return server_->db().Count("UserAccounts", store::Filter::Eq("deviceId", device)).value;
  };
  EXPECT_EQ(accountsOf("second"), 1);
  EXPECT_EQ(accountsOf("third"), 1);
  EXPECT_EQ(accountsOf("referred"), 0);
  EXPECT_EQ(server_->db().Count("Messages", store::Filter::All()).value, 1);
}

// The leaderboards are read from a ranking that follows the writes; a score whose frame was
// rolled back must leave it too.
TEST_P(LoopTest, AFailedCommitLeavesNoScoreOnTheLeaderboards) {
  disk_ = std::make_unique<store::testing::FailingLogWrites>();
  StartServer();
  TestClient& client = Connect();
  const protocol::User_Data me = DeviceLogin(client, "unlucky");
  protocol::Leader_Data add;
  add.userId = me.userId;
  add.score = 3;
  client.Send(OPCODES::Add_Leader_Score, add);
  ASSERT_TRUE(Await(client, OPCODES::Add_Leader_Score_callback));

  hokm::testing::LogCapture log;
  disk_->failLogWrites = true;
  add.score = 5;
  client.Send(OPCODES::Add_Leader_Score, add);
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("Commit Failed, Replies Dropped: 1"); }));
  disk_->failLogWrites = false;

  protocol::Leader_Data read;
  read.userId = me.userId;
  client.Send(OPCODES::Get_Leader_Rank, read);
  auto rank = Await(client, OPCODES::Get_Leader_Rank_CallBack);
  ASSERT_TRUE(rank);
  EXPECT_EQ(Decode<protocol::Model_Leaderboard>(*rank).score, 3);
}

INSTANTIATE_TEST_SUITE_P(Embedded, LoopTest, ::testing::Values(Backend::kSqlite), BackendName);

}  // namespace
}  // namespace hokm::server::testing
