// The real client against a real server on loopback: sign-in of a new device, names, a server
// restart under a signed-in client, the push token, coins and the clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/tests/live_rig.h"

namespace hokm::client {
namespace {

using protocol::OPCODES;
using testing::LiveClient;
using testing::LiveServer;

TEST(LiveClientTest, ANewDeviceRegistersAndATakenNameIsRefused) {
  LiveServer server;
  LiveClient first(server);
  ASSERT_TRUE(first.SignedIn());
  EXPECT_TRUE(first.view.Shown(Panel::kRegister));
  EXPECT_TRUE(first.view.Shown(Panel::kLanguage));
  EXPECT_FALSE(first.view.Shown(Panel::kWaiting));
  ASSERT_TRUE(first.Register("Parvaneh"));
  EXPECT_FALSE(first.view.Shown(Panel::kRegister));
  EXPECT_EQ(first.view.labels[Label::kUserName], "Parvaneh");
  EXPECT_EQ(first.view.catalogues[Catalogue::kAvatars].times, 1);

  LiveClient second(server);
  ASSERT_TRUE(second.SignedIn());
  EXPECT_TRUE(second.view.Shown(Panel::kRegister));
  // Three letters are refused by the client itself, which adds the first message without asking
  // the server.
  second.view.inputs[Input::kRegisterName] = "Par";
  second.core->Register();
  EXPECT_EQ(second.view.LastMessage(), "Please Select A Longer Displayname!");
  second.view.inputs[Input::kRegisterName] = "Parvaneh";
  second.core->Register();
  // The second message is the server's answer, as the local refusal already left one in the list.
  ASSERT_TRUE(second.PumpUntil([&] { return second.view.messages.size() == 2; }));
  EXPECT_EQ(second.view.LastMessage(), "Username Is Taken! Please Select Another Username");
  EXPECT_FALSE(second.view.Shown(Panel::kBusy));
  EXPECT_TRUE(second.view.Shown(Panel::kRegister));
  // Two attempts but one request: the short name never went out.
  EXPECT_TRUE(std::count(second.link->sent.begin(), second.link->sent.end(),
                         OPCODES::Change_Displayname) == 1);
}

TEST(LiveClientTest, AfterTheServerRestartsTheClientSignsInAgainSilently) {
  LiveServer server;
  LiveClient client(server);
  ASSERT_TRUE(client.Register("Dariush"));
  const std::string id = client.core->myid;
  // Visibility has a value once the arrow has been shown or hidden. Waiting for that lets the work
  // after the first sign-in settle before the counts are recorded.
  ASSERT_TRUE(
      client.PumpUntil([&] { return client.view.Visibility(Panel::kSpinArrow).has_value(); }));
  // A copy, not a reference, so the later comparison is with the state before the restart.
  const auto before = client.view.catalogues;

  server.Kill();
  // The client has to notice the loss before the server returns, or the test would not go through
  // the reconnect path.
  ASSERT_TRUE(client.PumpUntil([&] { return client.net->fromReconnect; }));
  EXPECT_TRUE(client.view.Shown(Panel::kWaiting));
  server.Start();
  // Asks for the second sign-in, since the first one is already counted.
  ASSERT_TRUE(client.SignedIn(2));
  EXPECT_EQ(client.net->connects, 2);
  EXPECT_FALSE(client.view.Shown(Panel::kWaiting));
  EXPECT_FALSE(client.view.Shown(Panel::kRegister));
  EXPECT_EQ(client.core->myid, id);
  EXPECT_EQ(client.core->myUser.displayName, "Dariush");
  // Unchanged counts mean that the reconnect did not fill the catalogues again.
  for (const auto& [kind, shown] : before)
    EXPECT_EQ(client.view.catalogues[kind].times, shown.times);
  // The clock was asked for at the first sign-in only, while the device login went out on both
  // connections.
  EXPECT_EQ(std::count(client.link->sent.begin(), client.link->sent.end(), OPCODES::Get_Now), 1);
  EXPECT_EQ(std::count(client.link->sent.begin(), client.link->sent.end(), OPCODES::Device_Login),
            2);
}

TEST(LiveClientTest, ATokenFromBeforeSignInGoesRightAfterIt) {
  LiveServer server;
  PlainPrefs plain;
  // The stand-in gets a scheduler of its own, stepped by the test, so the token is there
  // before the client has even connected.
  Scheduler messagingScheduler;
  DesktopMessaging messaging(messagingScheduler, plain);
  // Created after the messaging service and its scheduler, so it is destroyed before them.
  LiveClient client(server, &messaging);
  messagingScheduler.Advance(0.01);  // ready
  messagingScheduler.Advance(0.01);  // the token
  ASSERT_FALSE(client.core->mytoken.empty());
  ASSERT_TRUE(client.Register("Sohrab"));
  const auto& sent = client.link->sent;
  const auto login = std::find(sent.begin(), sent.end(), OPCODES::Device_Login);
  const auto token = std::find(sent.begin(), sent.end(), OPCODES::Set_token);
  // Has to come before the order check: a missing token would give end(), and a login found
  // earlier would still compare as less.
  ASSERT_NE(token, sent.end());
  EXPECT_LT(login, token);
  EXPECT_EQ(client.core->mytoken, plain.GetString("pushToken"));
}

TEST(LiveClientTest, ARefusedSpendRunsOnlyItsErrorCallback) {
  LiveServer server;
  // The fixed device name lets a second client reach the same account later in the test.
  LiveClient client(server, nullptr, "shared-device");
  ASSERT_TRUE(client.Register("Shirin"));
  const int32_t balance = client.core->coincount;
  // Both callbacks of both spends write to this one list, so a wrong or an extra call shows up in
  // its contents.
  std::vector<std::string> ran;
  client.core->SendCoin(
      -1, [&] { ran.push_back("paid"); }, [&] { ran.push_back("refused"); });
  ASSERT_TRUE(client.PumpUntil([&] { return ran.size() == 1; }));
  // A spend is a negative amount: after -1 the balance is one lower.
  EXPECT_EQ(client.core->coincount, balance - 1);

  // The same device signs in on a second connection, which takes the account over: the
  // server refuses the first connection's spend.
  LiveClient other(server, nullptr, "shared-device");
  ASSERT_TRUE(other.SignedIn());
  client.core->SendCoin(
      -1, [&] { ran.push_back("paid"); }, [&] { ran.push_back("refused"); });
  ASSERT_TRUE(client.PumpUntil([&] { return ran.size() == 2; }));
  // One entry for each spend, in order: the first ran only its success callback and the second
  // only its error callback.
  EXPECT_EQ(ran, (std::vector<std::string>{"paid", "refused"}));
  // Still one below the start, so the refused spend took nothing, and the coin effect played just
  // for the paid one.
  EXPECT_EQ(client.core->coincount, balance - 1);
  EXPECT_EQ(client.view.coinEffects, 1);
}

TEST(LiveClientTest, TheServerClockDrivesTheWheel) {
  LiveServer server;
  LiveClient client(server);
  ASSERT_TRUE(client.Register("Kaveh"));
  // A new account has never spun: the wheel is free at once.
  client.core->showSpin();
  ASSERT_TRUE(client.PumpUntil([&] { return !client.view.wheels.empty(); }));
  // Each answered showSpin adds an entry to wheels, so index 0 is the state before the spin and
  // index 1 the state after it.
  EXPECT_TRUE(client.view.wheels[0].maySpin);
  EXPECT_EQ(client.view.wheels[0].remainingTicks, 0);
  bool spun = false;
  client.net->OnSetSpin.Add([&](const protocol::ServerClock&) { spun = true; });
  // Records the spin directly through the network object. The wait that follows makes sure the
  // server has answered before the wheel is asked for again.
  client.net->SetSpin({});
  ASSERT_TRUE(client.PumpUntil([&] { return spun; }));
  client.core->showSpin();
  ASSERT_TRUE(client.PumpUntil([&] { return client.view.wheels.size() == 2; }));
  EXPECT_FALSE(client.view.wheels[1].maySpin);
  // Ticks are 100 nanoseconds, 10,000,000 to a second. One hour is already 36,000,000,000 ticks,
  // too many for 32 bits, so the product is widened from its first factor.
  const int64_t fullWait = int64_t{client.core->spinhours} * 3600 * 10'000'000;
  // Up to 600 seconds may have passed since the spin. The upper bound is inclusive, because the
  // full wait may still remain.
  EXPECT_GT(client.view.wheels[1].remainingTicks, fullWait - 600 * int64_t{10'000'000});
  EXPECT_LE(client.view.wheels[1].remainingTicks, fullWait);
}

}  // namespace
}  // namespace hokm::client
