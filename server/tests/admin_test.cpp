// The administration requests as the administration tool sees them: sign-in and its first-use
// hash, who may ask, the settings document, the password, accounts and messages.
#include <set>

#include "platform/crypto/password_hasher.h"
#include "platform/runtime/log.h"
#include "server/admin_throttle.h"
#include "server/settings_store.h"
#include "server/tests/admin_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::CallbackReturn;
using protocol::Model_Message;
using protocol::Model_Settings;
using protocol::Model_Users;
using protocol::OPCODES;
using protocol::ScriptData;

// The first attempt stores the hash whatever its outcome, and makes it from the configured
// password. A hash of the typed text would let whoever asks first choose the administrator's
// password.
TEST_P(AdminTest, FirstSignInStoresTheHashEvenWhenThePasswordIsWrong) {
  StartServer();
  EXPECT_EQ(StoredSettings().adminPass, "");
  TestClient& client = Connect();
  auto wrong = LoginAdmin(client, "guess");
  ASSERT_TRUE(wrong);
  EXPECT_FALSE(wrong->Sucsess);
  const std::string hash = StoredSettings().adminPass;
  EXPECT_EQ(hash.rfind("$MYHASH$V1$10000$", 0), 0u) << hash;
  EXPECT_EQ(hash.size(), std::string("$MYHASH$V1$10000$").size() + 48);
  EXPECT_TRUE(crypto::SecurePasswordHasher::Verify(kInitialAdminPassword, hash));

  // The wrong guess has started a back-off, during which the right password would be refused as
  // well.
  WaitOutBackOff();
  auto right = LoginAdmin(client, kInitialAdminPassword);
  ASSERT_TRUE(right);
  EXPECT_TRUE(right->Sucsess);
  EXPECT_EQ(StoredSettings().adminPass, hash);  // hashed once
  // The reply carries the document with its secrets blanked.
  auto settings = protocol::FromJson<Model_Settings>(right->Error);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->adminPass, "");
  EXPECT_EQ(settings->leaguename1, "tst");
}

TEST_P(AdminTest, WithoutAnInitialPasswordSignInIsRefusedAndNothingIsHashed) {
  // SetUp has already filled in the password, so it is cleared here, before StartServer.
  config_.secrets.adminPassword.clear();
  StartServer();
  TestClient& client = Connect();
  // The typed password is empty like the configured one; the two being equal must not count as a
  // match.
  auto reply = LoginAdmin(client, "");
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->Sucsess);
  EXPECT_EQ(StoredSettings().adminPass, "");
}

// An administration request needs both an administrator connection and the password. Each sender
// has just one of them: the stranger knows the password, the administrator's connection sends a
// wrong one. Neither may get a reply or change the account, the settings or the messages.
TEST_P(AdminTest, StrangersAndWrongPasswordsGetNoAnswerAndChangeNothing) {
  StartServer();
  TestClient& player = Connect();
  const protocol::User_Data account = DeviceLogin(player, "player-device");
  TestClient& stranger = Connect();
  TestClient& admin = Admin();
  // Read after Admin(), whose sign-in is what stores the hash; before that the field is empty.
  const std::string hash = StoredSettings().adminPass;

  Model_Users block = Signed();
  block.userId = account.userId;
  block.blocked = 1;
  Model_Message sms;
  sms.messageType = protocol::messageType::SMS;
  sms.userId = "-1";
  const struct {
    TestClient& client;
    std::string password;
  } senders[] = {{stranger, kInitialAdminPassword}, {admin, "wrong"}};
  for (const auto& sender : senders) {
    block.password = sender.password;
    Model_Users settings = Signed({}, sender.password);
    Model_Settings changed;
    changed.leaguename1 = "changed";
    settings.scriptData = protocol::ToJson(changed);
    sender.client.Send(OPCODES::Block_User, block);
    sender.client.Send(OPCODES::Update_Setings, settings);
    sender.client.Send(OPCODES::Set_CoinCount, block);
    sender.client.Send(OPCODES::Get_All_Sms, Signed({}, sender.password));
    sender.client.Send(OPCODES::Change_Pass_Admin,
                       WithScript(ScriptData{.extraString = "new"}, Signed({}, sender.password)));
    sender.client.Send(
        OPCODES::Search_User_Admin,
        WithScript(ScriptData{.extraString = account.userId}, Signed({}, sender.password)));
    sender.client.Send(OPCODES::Delete_Sms_Admin, Signed({}, sender.password));
    // Lets the server work through this sender's requests, so that the empty inboxes checked below
    // mean silence and not replies still on their way.
    Sync(sender.client);
  }
  // A message request needs only the administrator connection.
  stranger.Send(OPCODES::Send_Sms, sms);
  Sync(stranger);
  EXPECT_EQ(stranger.inbox().size(), 0u);
  // The administrator's own sign-in reply was already taken out by the Await in LoginAdmin, so
  // anything left here would be an answer to the wrong password.
  EXPECT_EQ(admin.inbox().size(), 0u);
  EXPECT_EQ(StoredAccount(account.userId).blocked, 0);
  EXPECT_EQ(StoredSettings().leaguename1, "tst");
  EXPECT_EQ(StoredSettings().adminPass, hash);
  EXPECT_EQ(server_->db().Count("Messages", store::Filter::All()).value, 0);
}

TEST_P(AdminTest, FailedSignInsBackOffByConnectionAndAddress) {
  StartServer();
  TestClient& first = Connect();
  // The test clock stands still until nowMs_ is moved, so the two attempts after this one fall
  // within the delay that this failure starts.
  ASSERT_FALSE(LoginAdmin(first, "guess")->Sucsess);
  // Within the delay even the right password is refused, on this connection and on another
  // from the same address.
  EXPECT_FALSE(LoginAdmin(first, kInitialAdminPassword)->Sucsess);
  TestClient& second = Connect();
  EXPECT_FALSE(LoginAdmin(second, kInitialAdminPassword)->Sucsess);
  // A single first delay is enough: the attempts refused while it ran must not have lengthened it.
  nowMs_ += AdminThrottle::kFirstDelayMs;
  EXPECT_TRUE(LoginAdmin(second, kInitialAdminPassword)->Sucsess);
}

// The arguments are the connection's id, a second number that differs for a newcomer on a reused
// id, the address and the time. Connections 1 and 2 share address 7, so they share its delay,
// while address 8 is unaffected.
TEST(AdminThrottleTest, DelaysDoubleUpToTheCapAndASuccessClearsThem) {
  AdminThrottle throttle;
  int64_t now = 0;
  const int64_t expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
  // Each round fails once, then checks the last refused millisecond and the first allowed one. The
  // delay doubles from 1000 to 32000; the next step would be 64000 and is cut to 60000, where it
  // stays.
  for (int64_t delay : expected) {
    throttle.Failed(1, 1, 7, now);
    EXPECT_FALSE(throttle.Allowed(1, 1, 7, now + delay - 1)) << delay;
    EXPECT_FALSE(throttle.Allowed(2, 1, 7, now + delay - 1)) << "same address";
    EXPECT_TRUE(throttle.Allowed(3, 1, 8, now)) << "another address";
    // The next failure comes at the very moment the delay ends, which is soon enough to count as
    // one more in the same series.
    now += delay;
    EXPECT_TRUE(throttle.Allowed(1, 1, 7, now)) << delay;
  }
  // A newcomer on a closed connection's id still shares its address's back-off.
  throttle.Failed(1, 1, 7, now);
  EXPECT_FALSE(throttle.Allowed(1, 2, 7, now));
  // A success clears the connection and its address together; if either were left, the check below
  // would still be refused.
  throttle.Succeeded(1, 7);
  EXPECT_TRUE(throttle.Allowed(1, 1, 7, now));
  // Failures long past are forgotten.
  throttle.Failed(4, 1, 9, now);
  // The second failure comes more than kForgetMs after the first, so it counts as a first one
  // again. Were the old one remembered, the delay would be twice kFirstDelayMs, and connection 5
  // on the same address would still be refused at the time checked.
  now += AdminThrottle::kForgetMs + 1;
  throttle.Failed(4, 2, 9, now);
  EXPECT_TRUE(throttle.Allowed(5, 1, 9, now + AdminThrottle::kFirstDelayMs));
}

TEST_P(AdminTest, SettingsReplacedReachTheNextAccountReplyWithoutTheirSecrets) {
  config_.secrets.pushServerKey = "deployment-key";
  StartServer();
  TestClient& admin = Admin();
  // Starts from the stored document so that fields not edited keep their values. StoredSettings
  // reads the store directly and so returns the real hash, which is why it is blanked by hand to
  // look like the copy a client gets.
  Model_Settings edited = StoredSettings();
  edited.leaguename1 = "لیگ طلایی";
  edited.leaguename6 = "Diamond \"6\"";
  edited.adminPass = "";                    // a returned copy has the hash blanked
  edited.SERVER_KEY_TOKEN = "planted-key";  // and carries no credentials to store
  Model_Users request = Signed();
  request.scriptData = protocol::ToJson(edited);
  const std::string hash = StoredSettings().adminPass;
  admin.Send(OPCODES::Update_Setings, request);
  auto reply = Await(admin, OPCODES::Update_Setings_CallBack);
  ASSERT_TRUE(reply);
  // Empty Data means the settings were accepted; a refusal puts its reason there.
  EXPECT_EQ(reply->packet.Data, "");
  const Model_Settings stored = StoredSettings();
  EXPECT_EQ(stored.leaguename1, "لیگ طلایی");
  // The blank adminPass in the request must leave the stored hash alone: overwriting it would lock
  // the administrator out.
  EXPECT_EQ(stored.adminPass, hash);
  // Neither the key planted in the request nor the one from the deployment's configuration may end
  // up in the document.
  EXPECT_EQ(stored.SERVER_KEY_TOKEN, "");

  TestClient& player = Connect();
  DeviceLogin(player, "reader");  // made now; the next sign-in is a full account reply
  const Model_Settings delivered = DeliveredSettings(DeviceLogin(player, "reader"));
  EXPECT_EQ(delivered.leaguename1, "لیگ طلایی");
  EXPECT_EQ(delivered.leaguename6, "Diamond \"6\"");
  EXPECT_EQ(delivered.adminPass, "");
  // A document whose values would mark it unused is still the one document.
  Model_Settings marked = StoredSettings();
  // Written straight into the store below, not through a request. The sign-in that follows needs
  // the hash in this document, so it would fail if the server took the document for unused and
  // started a fresh one.
  marked.videoCount = -1;
  ASSERT_TRUE(
      server_->db().ReplaceFirst("settings", store::Filter::All(), ToDocument(marked)).ok());
  TestClient& again = Connect();
  EXPECT_TRUE(LoginAdmin(again, kInitialAdminPassword)->Sucsess);
  EXPECT_EQ(DeliveredSettings(DeviceLogin(again, "reader")).videoCount, -1);
}

// Each case spoils one field of a default document and gives the text the refusal has to contain.
// SpinPrizes needs eight numbers joined by "_": the first case has seven, the second a letter in
// the eighth place. The price lists are tried too short, with a negative price and empty.
TEST_P(AdminTest, SettingsClientsCannotUseAreRefusedWithTheReason) {
  StartServer();
  TestClient& admin = Admin();
  const struct {
    std::function<void(Model_Settings&)> change;
    std::string reasonHas;
  } cases[] = {
      {[](Model_Settings& s) { s.SpinPrizes = "1_2_3_4_5_6_7"; }, "SpinPrizes"},
      {[](Model_Settings& s) { s.SpinPrizes = "1_2_3_4_5_6_7_x"; }, "SpinPrizes"},
      {[](Model_Settings& s) { s.leaguevoroodi3 = -5; }, "leaguevoroodi3"},
      {[](Model_Settings& s) { s.videoCount = -2; }, "videoCount"},
      {[](Model_Settings& s) { s.avatargheymats = "1,2,3"; }, "avatargheymats"},
      {[](Model_Settings& s) { s.cardgheymats = "1,2,-3,4,5,6,7,8,9,10,11,12,13,14"; },
       "cardgheymats"},
      {[](Model_Settings& s) { s.cardgheymatsfront = ""; }, "cardgheymatsfront"},
      {[](Model_Settings& s) { s.privacy = std::string(4000, '\\'); }, "too long"},
  };
  for (const auto& c : cases) {
    Model_Settings edited;
    c.change(edited);
    EXPECT_NE(SettingsProblem(edited).find(c.reasonHas), std::string::npos)
        << SettingsProblem(edited);
    Model_Users request = Signed();
    request.scriptData = protocol::ToJson(edited);
    // Measures the whole packet because escaping grows with each nesting: 4000 backslashes take
    // 8000 characters in the settings' JSON and 16000 once that JSON is a string inside the
    // request.
    if (protocol::ToJson(protocol::MakePacket(OPCODES::Update_Setings, request)).size() >
        protocol::transport::kServerReceiveCapacity) {
      continue;  // could never reach the server; the check above stands for it
    }
    admin.Send(OPCODES::Update_Setings, request);
    auto reply = Await(admin, OPCODES::Update_Setings_CallBack);
    ASSERT_TRUE(reply) << c.reasonHas;
    EXPECT_NE(reply->packet.Data.find(c.reasonHas), std::string::npos) << reply->packet.Data;
  }
  // The refused documents left the stored one untouched, still with its eight default prizes.
  EXPECT_EQ(StoredSettings().SpinPrizes, "1_2_3_4_5_6_7_8");
  // The defaults themselves have to pass; otherwise the cases above could be refused for a field
  // they did not change.
  EXPECT_EQ(SettingsProblem(Model_Settings{}), "");
}

TEST_P(AdminTest, PasswordChangeRefusesAnEmptyPasswordAndTheNewOneSignsIn) {
  StartServer();
  TestClient& admin = Admin();
  const std::string hash = StoredSettings().adminPass;
  // The request is properly signed and only the new password is empty, so it is answered with a
  // reason instead of being dropped.
  admin.Send(OPCODES::Change_Pass_Admin, WithScript(ScriptData{}, Signed()));
  auto refused = Await(admin, OPCODES::Change_Pass_Admin_CallBack);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->packet.Data, "");
  EXPECT_EQ(StoredSettings().adminPass, hash);

  admin.Send(OPCODES::Change_Pass_Admin,
             WithScript(ScriptData{.extraString = "next-pass"}, Signed()));
  auto changed = Await(admin, OPCODES::Change_Pass_Admin_CallBack);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->packet.Data, "");
  TestClient& later = Connect();
  // The old password no longer works, and trying it counts as a failed sign-in, so the back-off
  // has to pass before the new one can be tried.
  EXPECT_FALSE(LoginAdmin(later, kInitialAdminPassword)->Sucsess);
  WaitOutBackOff();
  EXPECT_TRUE(LoginAdmin(later, "next-pass")->Sucsess);
}

TEST_P(AdminTest, AccountsAreFoundBlockedUnblockedAndGivenCoins) {
  StartServer();
  TestClient& player = Connect();
  const protocol::User_Data account = DeviceLogin(player, "found-device");
  TestClient& admin = Admin();
  // `by` selects the field to search: 0 the userId, 1 the display name. An account that is not
  // found still gets the success code, with a record whose userId is empty.
  auto search = [&](int32_t by, const std::string& text) {
    admin.Send(OPCODES::Search_User_Admin,
               WithScript(ScriptData{.extrInt = by, .extraString = text}, Signed()));
    auto reply = Await(admin, OPCODES::Find_Player_Succ);
    EXPECT_TRUE(reply);
    return reply ? Decode<protocol::User_Data>(*reply) : protocol::User_Data{};
  };
  EXPECT_EQ(search(0, account.userId).userId, account.userId);
  EXPECT_TRUE(search(0, account.userId).isOnline);
  EXPECT_EQ(search(1, account.displayName).userId, account.userId);
  EXPECT_EQ(search(0, "nobody-here").userId, "");

  // The steps build on each other, and the wanted values are those of the player's account after
  // each one. Every request writes its own field alone: setting 777 coins leaves the account
  // blocked although that record says 0, and unblocking leaves the 777 although that record says 0
  // coins.
  const struct {
    OPCODES code, reply;
    std::string userId;
    int32_t blocked, coins;
    int32_t wantBlocked, wantCoins;
  } steps[] = {
      {OPCODES::Block_User, OPCODES::Block_User_CallBack, account.userId, 1, 0, 1, 10},
      {OPCODES::Set_CoinCount, OPCODES::Set_CoinCount_CallBack, account.userId, 0, 777, 1, 777},
      {OPCODES::Block_User, OPCODES::Block_User_CallBack, account.userId, 0, 0, 0, 777},
      {OPCODES::Block_User, OPCODES::Block_User_CallBack, "unknown-id1", 1, 0, 0, 777},
      {OPCODES::Set_CoinCount, OPCODES::Set_CoinCount_CallBack, "unknown-id1", 0, 5, 0, 777},
  };
  for (const auto& step : steps) {
    Model_Users record = Signed();
    record.userId = step.userId;
    record.blocked = step.blocked;
    record.coincount = step.coins;
    admin.Send(step.code, record);
    // An unknown userId is answered like a known one, so only the stored account shows that
    // nothing was changed.
    EXPECT_TRUE(Await(admin, step.reply));
    const Model_Users stored = StoredAccount(account.userId);
    EXPECT_EQ(stored.blocked, step.wantBlocked);
    EXPECT_EQ(stored.coincount, step.wantCoins);
  }
}

TEST_P(AdminTest, ABroadcastReachesEverySignInUntilDeleted) {
  StartServer();
  TestClient& admin = Admin();
  Model_Message sms;
  sms.messageType = protocol::messageType::SMS;
  sms.userId = "-1";
  sms.title = "خبر";
  sms.desc = "Tournament tonight";
  admin.Send(OPCODES::Send_Sms, sms);
  ASSERT_TRUE(Await(admin, OPCODES::Send_Sms_CallBack));
  // A copy with another message type: the request is answered, but nothing may be stored, so the
  // list below holds one message and not two.
  Model_Message other = sms;
  other.messageType = protocol::messageType::FriendRequest;  // not an administrator message
  admin.Send(OPCODES::Send_Sms, other);
  ASSERT_TRUE(Await(admin, OPCODES::Send_Sms_CallBack));

  admin.Send(OPCODES::Get_All_Sms, Signed());
  auto listed = Await(admin, OPCODES::Get_All_Sms_CallBack);
  ASSERT_TRUE(listed);
  auto items = protocol::FromJson<protocol::ItemList<Model_Message>>(listed->packet.Data);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->Items.size(), 1u);
  const std::string id = items->Items[0].id;

  // "one" signs in twice, because a broadcast is not used up by its first delivery: it has to
  // arrive at each sign-in while it is stored.
  for (const char* device : {"one", "two", "one"}) {
    TestClient& player = Connect();
    DeviceLogin(player, device);
    auto got = Await(player, OPCODES::Message);
    ASSERT_TRUE(got) << device;
    EXPECT_EQ(Decode<Model_Message>(*got).desc, "Tournament tonight");
    player.Disconnect();
    // Waits until only the administrator's connection is left, so the second sign-in of "one" does
    // not meet the account still held by its earlier connection.
    ASSERT_TRUE(PumpUntil([&] { return server_->connections().size() == 1; }));
  }
  Model_Message named;
  named.id = id;
  admin.Send(OPCODES::Delete_Sms_Admin, WithScript(ScriptData{}, Signed()));  // unreadable
  Model_Users remove = Signed();
  remove.scriptData = protocol::ToJson(named);
  admin.Send(OPCODES::Delete_Sms_Admin, remove);
  ASSERT_TRUE(Await(admin, OPCODES::Delete_Sms_Admin_CallBack));
  // The MongoDB-wire test server can still answer a read on another of the pool's connections
  // from before an acknowledged delete for a moment: the sign-in below waits until a read shows
  // the delete.
  ASSERT_TRUE(PumpUntil([&] {
    admin.Send(OPCODES::Get_All_Sms, Signed());
    auto again = Await(admin, OPCODES::Get_All_Sms_CallBack);
    auto left = again ? protocol::FromJson<protocol::ItemList<Model_Message>>(again->packet.Data)
                      : std::nullopt;
    // A missing or unreadable answer counts as not yet empty, so PumpUntil asks again instead of
    // ending early.
    return left && left->Items.empty();
  }));
  TestClient& late = Connect();
  DeviceLogin(late, "three");
  // Gives a wrongly kept broadcast the time to arrive before its absence is checked.
  Sync(late);
  EXPECT_FALSE(late.Take(OPCODES::Message));
}

TEST_P(AdminTest, NoPasswordOrHashReachesTheLog) {
  std::vector<std::string> lines;
  // Installed before StartServer, so that the lines written while the server starts are checked
  // too.
  LogSink previous = SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  StartServer();
  TestClient& client = Connect();
  LoginAdmin(client, "typed-guess");
  WaitOutBackOff();
  TestClient& admin = Admin();
  admin.Send(OPCODES::Change_Pass_Admin,
             WithScript(ScriptData{.extraString = "brand-new-pass"}, Signed()));
  ASSERT_TRUE(Await(admin, OPCODES::Change_Pass_Admin_CallBack));
  SetLogSink(previous);
  // Read after the password change, so this is the hash of "brand-new-pass".
  const std::string hash = StoredSettings().adminPass;
  // Shows that the sink really caught the sign-in's log lines; with nothing captured, the search
  // for secrets would pass without checking anything.
  bool sawWrongPass = false;
  for (const std::string& line : lines) {
    sawWrongPass |= line.find("Wrong Pass ...") != std::string::npos;
    // substr(17) cuts off the 17 characters of "$MYHASH$V1$10000$", so the body of the hash is
    // found even in a line that leaves out the prefix.
    for (const std::string& secret :
         {std::string(kInitialAdminPassword), std::string("typed-guess"),
          std::string("brand-new-pass"), std::string("$MYHASH$"), hash.substr(17)}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(sawWrongPass);
}

// Runs the AdminTest cases once per store backend. AdminThrottleTest uses no store and is a plain
// TEST, so it runs once.
INSTANTIATE_TEST_SUITE_P(Stores, AdminTest, ::testing::Values(Backend::kSqlite, Backend::kMongo),
                         BackendName);

}  // namespace
}  // namespace hokm::server::testing
