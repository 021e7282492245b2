// The connection component over a transport the test drives: what each reply raises, the
// in-game path, the fields each request fills, reconnecting, the one live instance.
#include <gtest/gtest.h>

#include "client/client_behaviour_script.h"
#include "client/tests/fake_link.h"
#include "testing/temp_dir.h"

namespace hokm::client {
namespace {

using protocol::OPCODES;
using testing::FakeLink;

// Every test starts with an accepted connection. Handlers that a test adds come too late for this
// first connect, so they count only what happens afterwards.
class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() {
    auto owned = std::make_unique<FakeLink>();
    // The raw pointer is taken before the link moves into the component, since owned is empty
    // after that.
    link_ = owned.get();
    protocol::ServerSettings settings;
    settings.serverIP = "127.0.0.1";
    settings.serverPort = 4000;
    net_ = std::make_unique<ClientBehaviourScript>(std::move(owned), settings, "device-1");
    net_->InitializeServer();
    link_->Accept();
    net_->Step(0.025);
  }

  // Owned by net_, so it is valid only as long as the component lives.
  FakeLink* link_;
  std::unique_ptr<ClientBehaviourScript> net_;
};

// All replies are fed before the single Step and the events write to one list, so their order and
// their number are checked together. If one of the bad messages raised a subscribed event, it
// would show up as an extra entry.
TEST_F(ConnectionTest, EachReplyRaisesItsEventOnceAndNothingElseRaisesAny) {
  std::vector<std::string> raised;
  net_->OnChangeCardFront.Add([&] { raised.push_back("front"); });
  net_->OnChangeCard.Add([&] { raised.push_back("back"); });
  net_->OnChangeAvatar.Add([&] { raised.push_back("avatar"); });
  net_->OnCanFreeCoin.Add([&](int32_t v) { raised.push_back("free " + std::to_string(v)); });
  net_->OnDeviceLoginError.Add([&](int32_t v) { raised.push_back("err " + std::to_string(v)); });
  net_->OnGetNow.Add([&](const protocol::ServerClock& c) {
    raised.push_back("now " + std::to_string(c.now) + " " + std::to_string(c.lastspin));
  });
  net_->OnSearchPlayer.Add(
      [&](const protocol::User_Data& u) { raised.push_back("found '" + u.userId + "'"); });
  std::vector<protocol::PacketRT> realtime;
  net_->ReciveRTdata = [&](const protocol::PacketRT& p) { realtime.push_back(p); };

  link_->Reply(OPCODES::Change_Card_Front_Callback);
  link_->Reply(OPCODES::Change_Card_Callback);
  link_->Reply(OPCODES::Change_Avatar_Callback);
  link_->Reply(OPCODES::Can_Free_Coin_Callback, "1");
  link_->Reply(OPCODES::Device_LoginErr, "2");
  link_->Reply(OPCODES::Get_Now_Callback, protocol::ServerClock{1700000000000, 0});
  link_->Reply(OPCODES::Find_Player_Succ);  // nobody found: the empty record
  // Raise nothing: the keep-alive answer, text that is no JSON, a record that cannot be
  // read, an integer reply that is no integer, an unassigned code, a request code.
  link_->Reply(OPCODES::None);
  link_->Receive("not json {");
  // The userId is a number where text is expected. The record must be dropped, not raised as an
  // empty one, or "found ''" would appear twice.
  link_->Reply(OPCODES::Find_Player_Succ, "{\"userId\":5}");
  link_->Reply(OPCODES::Can_Free_Coin_Callback, "yes");
  link_->Receive("{\"OpCode\":57,\"Sender\":0,\"Data\":\"\"}");
  link_->Reply(OPCODES::Friend_Request, protocol::Model_Users{});
  // An in-game envelope goes to the in-game path even with no table running.
  link_->Receive(
      "{\"OpCodes\":3,\"Sender\":1,\"targetPeerId\":-1,\"Data\":\"x\",\"roomId\":\"r\"}");
  net_->Step(0.025);

  EXPECT_EQ(raised, (std::vector<std::string>{"front", "back", "avatar", "free 1", "err 2",
                                              "now 1700000000000 0", "found ''"}));
  // Of all the messages above, just the envelope with the OpCodes key arrives here; the packets
  // with the OpCode key do not.
  ASSERT_EQ(realtime.size(), 1u);
  EXPECT_EQ(realtime[0].Data, "x");
  EXPECT_EQ(realtime[0].roomId, "r");
}

// The handlers read myUser while the event runs, which shows the order of storing and raising. A
// device sign-in stores the account first, so its handler sees U1. A registration raises the event
// first, so its handler still sees U1 and U2 is there only afterwards. A handler of OnRegister
// therefore has to take the new account from its argument.
TEST_F(ConnectionTest, SignInRepliesAreKeptBeforeTheirEventAndRegistrationAfter) {
  protocol::User_Data account;
  account.userId = "U1";
  // The start value differs from every expected id, so a handler that never runs also fails the
  // test.
  std::string seenDuringDeviceLogin = "unset";
  std::string seenDuringRegister = "unset";
  net_->OnDeviceLogin.Add(
      [&](const protocol::User_Data&) { seenDuringDeviceLogin = net_->myUser.userId; });
  link_->Reply(OPCODES::Device_LoginSuscess, account);
  net_->Step(0.025);
  EXPECT_EQ(seenDuringDeviceLogin, "U1");

  account.userId = "U2";
  net_->OnRegister.Add(
      [&](const protocol::User_Data&) { seenDuringRegister = net_->myUser.userId; });
  link_->Reply(OPCODES::RegisterSuscess, account);
  net_->Step(0.025);
  EXPECT_EQ(seenDuringRegister, "U1");
  EXPECT_EQ(net_->myUser.userId, "U2");
}

// One record with userId OTHER goes through four requests. DeviceLogin and FriendRequest send that
// id as it is, while AddCoin and ChangeCard send the signed-in account's id, ME. All four carry
// the device id given to the constructor, although the caller left it out.
TEST_F(ConnectionTest, RequestsCarryTheDeviceAndTheOwnAccountWhereTheyShould) {
  protocol::User_Data account;
  account.userId = "ME";
  account.userName = "guestME";
  link_->Reply(OPCODES::Device_LoginSuscess, account);
  net_->Step(0.025);

  protocol::Model_Users request;
  request.userId = "OTHER";
  net_->DeviceLogin(request);
  net_->FriendRequest(request);
  net_->AddCoin(request);
  net_->ChangeCard(request);
  net_->GetAllFriends();
  // The record passed in is empty, so the id and name checked below can come only from the account
  // kept at sign-in.
  net_->MatchMaking(protocol::User_Data{});
  net_->RemoveRTsession();

  const struct {
    OPCODES code;
    const char* userId;
  } expected[] = {
      {OPCODES::Device_Login, "OTHER"},
      {OPCODES::Friend_Request, "OTHER"},
      {OPCODES::Add_Coin, "ME"},
      {OPCODES::Change_Card, "ME"},
  };
  for (const auto& e : expected) {
    auto sent = link_->SentPackets(e.code);
    ASSERT_EQ(sent.size(), 1u) << static_cast<int>(e.code);
    EXPECT_EQ(sent[0].Sender, 7);
    auto record = protocol::FromJson<protocol::Model_Users>(sent[0].Data);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->deviceId, "device-1");
    EXPECT_EQ(record->userId, e.userId);
  }
  auto friends =
      protocol::FromJson<protocol::User_Data>(link_->SentPackets(OPCODES::Friend_List)[0].Data);
  EXPECT_EQ(friends->userId, "ME");
  auto search =
      protocol::FromJson<protocol::User_Data>(link_->SentPackets(OPCODES::Match_Making)[0].Data);
  EXPECT_EQ(search->userId, "ME");
  EXPECT_EQ(search->userName, "guestME");
  EXPECT_EQ(link_->SentPackets(OPCODES::Remove_RT_Session)[0].Data, "");
  // Covers everything sent in this test, the sign-in and the session removal included: a request
  // must not go out on the unreliable channel.
  for (const auto& s : link_->sent) EXPECT_EQ(s.channel, net::Channel::kReliable);
}

// The component writes the sender and the room itself: the caller's 99 becomes 1, the answer of
// myPeerId, and the unset room becomes ROOM. Passing false to SendDataRT selects the unreliable
// channel.
TEST_F(ConnectionTest, InGameMessagesAreStampedAndKeepAlivesGoUnreliablyOncePerInterval) {
  net_->currRoom.roomId = "ROOM";
  net_->myPeerId = [] { return 1; };
  protocol::PacketRT packet;
  packet.Sender = 99;
  packet.Data = "card";
  hokm::testing::LogCapture log;
  net_->SendDataRT(packet, false);
  auto sent = protocol::FromJson<protocol::PacketRT>(link_->sent.back().text);
  EXPECT_EQ(sent->Sender, 1);
  EXPECT_EQ(sent->roomId, "ROOM");
  EXPECT_EQ(link_->sent.back().channel, net::Channel::kUnreliable);
  EXPECT_TRUE(log.Contains("send data rT {\"OpCodes\""));

  // Drops the in-game packet, so that the counts below cover keep-alives alone.
  link_->sent.clear();
  // Ten calls of 0.25 add up to 2.5 and must give two packets, so elapsed time is summed across
  // calls instead of each call sending. The value 0.25 is exact in binary, so no rounding error
  // can shift the count.
  for (int i = 0; i < 10; ++i) net_->SendKeepAlive(0.25);
  ASSERT_EQ(link_->sent.size(), 2u);
  EXPECT_EQ(link_->sent[0].channel, net::Channel::kUnreliable);
  EXPECT_EQ(link_->SentPackets(OPCODES::Keep_Connection_Alive).size(), 2u);
}

// One Step after the loss raises the event, switches the flags and dials again on the same port.
// The five further Steps show that a pending attempt does not report the loss again. At the end
// connected is 1 because the handler missed the fixture's connect, while connects is 2 because it
// includes it.
TEST_F(ConnectionTest, ALostConnectionIsReportedOnceAndConnectingStartsAgainAtOnce) {
  int connected = 0, disconnected = 0;
  net_->OnConnected.Add([&] { ++connected; });
  net_->OnDisconnected.Add([&] { ++disconnected; });
  EXPECT_FALSE(net_->fromReconnect);
  const int connectsBefore = link_->connectCalls;
  hokm::testing::LogCapture log;
  link_->Lose();
  net_->Step(0.025);
  EXPECT_TRUE(log.Contains("Client Disconnected!"));
  EXPECT_EQ(disconnected, 1);
  EXPECT_TRUE(net_->fromReconnect);
  EXPECT_FALSE(net_->connectedToServer);
  EXPECT_EQ(link_->connectCalls, connectsBefore + 1);
  EXPECT_EQ(link_->lastPort, 4000);
  for (int i = 0; i < 5; ++i) net_->Step(0.025);
  EXPECT_EQ(disconnected, 1);
  link_->Accept();
  net_->Step(0.025);
  EXPECT_EQ(connected, 1);
  EXPECT_TRUE(net_->connectedToServer);
  EXPECT_EQ(net_->connects, 2);
}

// Create builds the component only if there is none. The second call returns the first one, keeps
// device id "a" and does not dial again. The instance is shared by the whole process, so the test
// destroys it at the end; otherwise a later Create would get this one back.
TEST(ConnectionInstanceTest, ALaterComponentLeavesTheFirstConnectionAlone) {
  auto& first = ClientBehaviourScript::Create(std::make_unique<FakeLink>(), {}, "a");
  // Create takes ownership of the link, so the test reaches it through the component. The cast
  // holds because a FakeLink was passed in.
  auto* firstLink = static_cast<FakeLink*>(&first.link());
  EXPECT_EQ(ClientBehaviourScript::Instance(), &first);
  auto& second = ClientBehaviourScript::Create(std::make_unique<FakeLink>(), {}, "b");
  EXPECT_EQ(&second, &first);
  EXPECT_EQ(first.deviceId, "a");
  EXPECT_EQ(firstLink->connectCalls, 1);
  ClientBehaviourScript::DestroyInstance();
  EXPECT_EQ(ClientBehaviourScript::Instance(), nullptr);
}

// The address is refused by InitializeServer, and the Steps that follow must not try it either,
// since Step is also where reconnecting starts. The component is built directly, which leaves the
// shared instance out of this test.
TEST(ConnectionInstanceTest, AnAddressThatIsNoIpv4AddressIsNeverDialled) {
  auto owned = std::make_unique<FakeLink>();
  FakeLink* link = owned.get();
  protocol::ServerSettings settings;
  settings.serverIP = "game.example";
  ClientBehaviourScript net(std::move(owned), settings, "d");
  EXPECT_FALSE(net.InitializeServer());
  for (int i = 0; i < 3; ++i) net.Step(0.025);
  EXPECT_EQ(link->connectCalls, 0);
}

}  // namespace
}  // namespace hokm::client
