// The account requests as a client sees them, against each store backend.
#include <set>

#include "platform/crypto/password_hasher.h"
#include "server/tests/server_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::CallbackReturn;
using protocol::Model_Users;
using protocol::OPCODES;
using protocol::ScriptData;
using protocol::User_Data;

// Starts the server before each test, so a test only has to connect its clients. The helpers send
// one request and wait for its answer; a test that needs other settings changes them with
// SetSettings while the server runs.
class AccountTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be checked here
    // before a server is started.
    if (IsSkipped()) return;
    StartServer();
  }

  // Returns the decoded answer, whose errorCode carries the new balance when Sucsess is true. A
  // missing reply fails the test but still yields a default record, so callers can read a field
  // without a check.
  CallbackReturn AddCoin(TestClient& client, int32_t amount) {
    ScriptData script;
    script.extrInt = amount;
    client.Send(OPCODES::Add_Coin, WithScript(script));
    auto reply = Await(client, OPCODES::Add_Coin_Callback);
    EXPECT_TRUE(reply.has_value());
    return reply ? Decode<CallbackReturn>(*reply) : CallbackReturn{};
  }

  // Success and refusal come back under different codes, so both are polled and the caller tells
  // them apart by packet.OpCode. The result is empty when neither arrived. `me` supplies the
  // userId, which has to be the account signed in on `client` for the request to be answered.
  std::optional<Received> ChangeName(TestClient& client, const User_Data& me,
                                     const std::string& name, bool canDuplicate = false,
                                     const std::string& code = {}) {
    ScriptData script;
    script.CanDuplicateDisplayname = canDuplicate;
    Model_Users request = WithScript(script);
    request.userId = me.userId;
    request.displayName = name;
    request.refferalCode = code;
    client.Send(OPCODES::Change_Displayname, request);
    std::optional<Received> got;
    PumpUntil([&] {
      got = client.Take(OPCODES::Change_Dname_Succ);
      if (!got) got = client.Take(OPCODES::Change_Dname_Err);
      return got.has_value();
    });
    return got;
  }
};

TEST_P(AccountTest, NewDeviceAccountHasAFreshIdGuestNameAndReferralCode) {
  TestClient& client = Connect();
  const User_Data reply = DeviceLogin(client, "device-1");
  ASSERT_EQ(reply.userId.size(), 11u);
  // Eleven distinct characters out of eleven: no character of an id repeats.
  EXPECT_EQ(std::set<char>(reply.userId.begin(), reply.userId.end()).size(), 11u);
  for (char c : reply.userId) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
  EXPECT_EQ(reply.userName, "guest" + reply.userId);
  EXPECT_TRUE(reply.newUser);
  EXPECT_EQ(reply.coincount, 0);  // the creation reply does not carry the balance
  // internalId is the id of the connection the account is signed in on; a signed-out account holds
  // -1 instead.
  EXPECT_EQ(reply.internalId, client.connectionId());

  const Model_Users stored = StoredAccount(reply.userId);
  // The referral code is the first six characters of the id. The other tests rely on this and cut
  // the code out of userId instead of reading the account.
  EXPECT_EQ(stored.refferalCode, reply.userId.substr(0, 6));
  // The starting balance of 10 is the base of the sums in the tests below, such as 10 + 7 = 17
  // after a referral.
  EXPECT_EQ(stored.coincount, 10);
  EXPECT_EQ(stored.deviceId, "device-1");
}

// The second sign-in with one device id finds the account instead of making one, so the reply
// carries the balance, the code and the cosmetics. The settings travel as JSON inside JSON:
// scriptData holds a ScriptData, and its extraString holds the Model_Settings.
TEST_P(AccountTest, KnownDeviceGetsTheFullAccountWithSettingsButNoSecrets) {
  TestClient& client = Connect();
  const User_Data first = DeviceLogin(client, "device-2");
  // The secret fields are filled first, so that finding them blank in the reply shows they were
  // removed and not merely unset.
  SetSettings([](protocol::Model_Settings& s) {
    s.SERVER_KEY_TOKEN = "push-key";
    s.SENDER_ID = "12345";
    s.adminPass = "$MYHASH$V1$10000$secret";
    s.leaguename1 = "لیگ طلایی";
  });
  protocol::ScriptData front;
  front.extrInt = 2;
  front.extraString = "1,0,1";
  client.Send(OPCODES::Change_Card_Front, WithScript(front));
  ASSERT_TRUE(Await(client, OPCODES::Change_Card_Front_Callback));
  const User_Data again = DeviceLogin(client, "device-2");
  EXPECT_EQ(again.userId, first.userId);
  // The client rebuilds its card-front shop from these; an empty text would lose purchases.
  EXPECT_EQ(again.cardsfront, "1,0,1");
  EXPECT_EQ(again.cardfront, 2);
  EXPECT_FALSE(again.newUser);
  EXPECT_EQ(again.coincount, 10);
  EXPECT_EQ(again.refferalCode, first.userId.substr(0, 6));
  auto script = protocol::FromJson<ScriptData>(again.scriptData);
  ASSERT_TRUE(script.has_value());
  auto settings = protocol::FromJson<protocol::Model_Settings>(script->extraString);
  ASSERT_TRUE(settings.has_value()) << script->extraString;
  EXPECT_EQ(settings->leaguename1, "لیگ طلایی");
  // Not changed above: fields nobody edited have to arrive as well.
  EXPECT_EQ(settings->leaguename5, "تست");
  EXPECT_EQ(settings->SERVER_KEY_TOKEN, "");
  EXPECT_EQ(settings->SENDER_ID, "");
  EXPECT_EQ(settings->adminPass, "");
  // Searches the raw text too, so the key is also caught in a field that the checks above do not
  // decode.
  EXPECT_EQ(again.scriptData.find("push-key"), std::string::npos);
}

// Both accounts start with 10 coins and the prize is 7, so each side ends at 17. The refused
// sign-ins afterwards must neither pay again nor create an account.
TEST_P(AccountTest, ReferralCodePaysBothSidesAndIsRefusedWhereItMustBe) {
  SetSettings([](protocol::Model_Settings& s) { s.refralprize = 7; });
  TestClient& owner = Connect();
  const User_Data referrer = DeviceLogin(owner, "owner-device");
  const std::string code = referrer.userId.substr(0, 6);

  TestClient& newcomer = Connect();
  const User_Data fresh = DeviceLogin(newcomer, "new-device", code);
  EXPECT_TRUE(fresh.newUser);
  EXPECT_EQ(StoredAccount(fresh.userId).coincount, 17);
  EXPECT_EQ(StoredAccount(referrer.userId).coincount, 17);
  // The owner is connected, so the prize message reaches him at once.
  auto told = Await(owner, OPCODES::Message);
  ASSERT_TRUE(told);
  EXPECT_EQ(Decode<protocol::Model_Message>(*told).messageType,
            protocol::messageType::ReferalPrize);

  // The device that has already signed up with the code is refused with "2". A code that belongs
  // to no account is refused with "1", even though that device is new.
  struct Case {
    std::string device, code, expected;
  } cases[] = {{"new-device", code, "2"}, {"other-device", "NoSuch", "1"}};
  for (const Case& c : cases) {
    Model_Users request;
    request.deviceId = c.device;
    request.refferalCode = c.code;
    newcomer.Send(OPCODES::Device_Login, request);
    auto error = Await(newcomer, OPCODES::Device_LoginErr);
    ASSERT_TRUE(error.has_value()) << c.device;
    EXPECT_EQ(error->packet.Data, c.expected);
  }
  EXPECT_EQ(StoredAccount(referrer.userId).coincount, 17);
  // Only the owner and the newcomer: the refused sign-in of "other-device" must not leave an
  // account behind.
  auto accounts = server_->db().Count("UserAccounts", store::Filter::All());
  EXPECT_EQ(accounts.value, 2);
}

TEST_P(AccountTest, EmptyDeviceIdIsRefused) {
  // A registered account has no device id; an empty one must not sign into it.
  TestClient& client = Connect();
  Model_Users registration;
  registration.userName = "sara";
  registration.password = "pw";
  client.Send(OPCODES::Register, registration);
  ASSERT_TRUE(Await(client, OPCODES::RegisterSuscess));

  TestClient& intruder = Connect();
  intruder.Send(OPCODES::Device_Login, Model_Users{});
  // The missing replies below mean a refusal only once the server has dealt with the request, so
  // Sync comes before both Take calls.
  Sync(intruder);
  EXPECT_FALSE(intruder.Take(OPCODES::Device_LoginSuscess));
  EXPECT_FALSE(intruder.Take(OPCODES::Device_LoginErr));
}

// Registration ignores the userId the client sends and makes its own. A second registration under
// the same name gets "0". A wrong password and an unknown name also get the same "0", so the
// answer does not tell which names exist.
TEST_P(AccountTest, RegistrationAndPasswordSignIn) {
  TestClient& client = Connect();
  Model_Users registration;
  registration.userName = "ali";
  registration.password = "secret";
  registration.userId = "ignoredIdXX";
  client.Send(OPCODES::Register, registration);
  auto created = Await(client, OPCODES::RegisterSuscess);
  ASSERT_TRUE(created);
  const User_Data reply = Decode<User_Data>(*created);
  EXPECT_TRUE(reply.newUser);
  EXPECT_EQ(reply.coincount, 0);
  EXPECT_NE(reply.userId, "ignoredIdXX");
  const Model_Users stored = StoredAccount(reply.userId);
  EXPECT_EQ(stored.coincount, 10);
  // rfind with position 0 can match only at the start, which makes this a prefix check: the
  // password is stored as a hash in this format, not as typed.
  EXPECT_EQ(stored.password.rfind("$MYHASH$V1$10000$", 0), 0u) << stored.password;
  EXPECT_TRUE(crypto::SecurePasswordHasher::Verify("secret", stored.password));

  // The same record again, now that its user name is taken.
  client.Send(OPCODES::Register, registration);
  auto duplicate = Await(client, OPCODES::RegisterErr);
  ASSERT_TRUE(duplicate);
  EXPECT_EQ(duplicate->packet.Data, "0");

  struct Case {
    std::string user, password;
    bool accepted;
  } cases[] = {{"ali", "secret", true}, {"ali", "wrong", false}, {"nobody", "secret", false}};
  for (const Case& c : cases) {
    Model_Users login;
    login.userName = c.user;
    login.password = c.password;
    client.Send(OPCODES::Login, login);
    auto answer = Await(client, c.accepted ? OPCODES::LoginSuscess : OPCODES::LoginErr);
    ASSERT_TRUE(answer) << c.user << "/" << c.password;
    if (c.accepted)
      EXPECT_EQ(Decode<User_Data>(*answer).userId, reply.userId);
    else
      EXPECT_EQ(answer->packet.Data, "0");
  }
}

// The balance is held between 0 and INT32_MAX, and a request that hits a bound still succeeds.
// Each case starts from the balance the one before it left, so their order matters: 10 + 10 = 20;
// 20 - 50 becomes 0; 0 + INT32_MAX is the maximum; one more leaves it there; INT32_MAX + INT32_MIN
// = -1 becomes 0. The fourth sum does not fit in 32 bits, so plain int32_t arithmetic would not
// do.
TEST_P(AccountTest, AddCoinNeverGoesBelowZeroOrPastTheLargestBalance) {
  TestClient& client = Connect();
  EXPECT_FALSE(AddCoin(client, 5).Sucsess);  // no account on the connection yet
  const User_Data me = DeviceLogin(client, "coins");
  struct Case {
    int32_t amount, balance;
  } cases[] = {{10, 20}, {-50, 0}, {INT32_MAX, INT32_MAX}, {1, INT32_MAX}, {INT32_MIN, 0}};
  for (const Case& c : cases) {
    const CallbackReturn result = AddCoin(client, c.amount);
    EXPECT_TRUE(result.Sucsess) << c.amount;
    EXPECT_EQ(result.errorCode, c.balance) << c.amount;
  }
  // The stored balance has to agree with the last reply, not only the number sent to the client.
  EXPECT_EQ(StoredAccount(me.userId).coincount, 0);
}

// The refusal's Data tells the reason: "1" for a name another account holds, "2" for a referral
// code nobody owns, "3" for the player's own code. With CanDuplicateDisplayname set, a held name
// is accepted.
TEST_P(AccountTest, DisplayNameChangesRespectTakenNames) {
  TestClient& a = Connect();
  TestClient& b = Connect();
  const User_Data first = DeviceLogin(a, "name-a");
  const User_Data second = DeviceLogin(b, "name-b");
  auto named = ChangeName(a, first, "Reza");
  ASSERT_TRUE(named);
  ASSERT_EQ(named->packet.OpCode, OPCODES::Change_Dname_Succ);
  EXPECT_EQ(Decode<User_Data>(*named).displayName, "Reza");

  auto taken = ChangeName(b, second, "Reza");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->packet.OpCode, OPCODES::Change_Dname_Err);
  EXPECT_EQ(taken->packet.Data, "1");

  auto shared = ChangeName(b, second, "Reza", /*canDuplicate=*/true);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->packet.OpCode, OPCODES::Change_Dname_Succ);
  EXPECT_EQ(StoredAccount(second.userId).displayName, "Reza");

  // The first player sends the name he already has, so the refusal can only come from the code:
  // first his own, then one that matches no account.
  auto own = ChangeName(a, first, "Reza", false, first.userId.substr(0, 6));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->packet.Data, "3");
  auto unknown = ChangeName(a, first, "Reza", false, "zzzzzz");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->packet.Data, "2");
}

// A taken name is refused before the code pays anything: the player then tries another name
// with the same code, and the referral must pay each side once.
TEST_P(AccountTest, DisplayNameReferralPaysOnceTheNameIsAccepted) {
  SetSettings([](protocol::Model_Settings& s) { s.refralprize = 7; });
  TestClient& a = Connect();
  TestClient& b = Connect();
  const User_Data owner = DeviceLogin(a, "referrer");
  const User_Data newcomer = DeviceLogin(b, "referred");
  ASSERT_TRUE(ChangeName(a, owner, "Taken"));
  const std::string code = owner.userId.substr(0, 6);

  auto taken = ChangeName(b, newcomer, "Taken", false, code);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->packet.OpCode, OPCODES::Change_Dname_Err);
  EXPECT_EQ(taken->packet.Data, "1");
  // Both balances are still the starting 10: the refused name has not used up the code, which the
  // next request sends again.
  EXPECT_EQ(StoredAccount(owner.userId).coincount, 10);
  EXPECT_EQ(StoredAccount(newcomer.userId).coincount, 10);

  // The same code with a free name now pays 7 to each side, giving 10 + 7 = 17 twice. The reply
  // already shows the newcomer's new balance.
  auto named = ChangeName(b, newcomer, "Fresh", false, code);
  ASSERT_TRUE(named);
  ASSERT_EQ(named->packet.OpCode, OPCODES::Change_Dname_Succ);
  EXPECT_EQ(Decode<User_Data>(*named).coincount, 17);
  EXPECT_EQ(StoredAccount(owner.userId).coincount, 17);
  const Model_Users stored = StoredAccount(newcomer.userId);
  EXPECT_EQ(stored.coincount, 17);
  EXPECT_EQ(stored.displayName, "Fresh");
  // The owner is connected: the prize message reaches him at once and is not kept.
  auto prize = Await(a, OPCODES::Message);
  ASSERT_TRUE(prize);
  const auto message = Decode<protocol::Model_Message>(*prize);
  EXPECT_EQ(message.messageType, protocol::messageType::ReferalPrize);
  // The prize message names the newcomer by the display name accepted in the same request, so the
  // name has to be settled before the message is made.
  EXPECT_EQ(message.extraString, "Fresh");
  // One message for the two attempts; a second one would mean that the refused attempt had also
  // told the owner.
  EXPECT_FALSE(a.Take(OPCODES::Message));
  EXPECT_EQ(server_->db().Count("Messages", store::Filter::All()).value, 0);
}

// The userId in the record has to be that of the account signed in on the connection. A request
// that names someone else gets neither a success nor an error reply, and the named account keeps
// the empty display name it was created with.
TEST_P(AccountTest, RequestNamingAnotherAccountIsDropped) {
  TestClient& a = Connect();
  TestClient& b = Connect();
  const User_Data victim = DeviceLogin(a, "victim");
  DeviceLogin(b, "attacker");
  Model_Users request;
  request.userId = victim.userId;
  request.displayName = "hijacked";
  b.Send(OPCODES::Change_Displayname, request);
  Sync(b);
  EXPECT_FALSE(b.Take(OPCODES::Change_Dname_Succ));
  EXPECT_FALSE(b.Take(OPCODES::Change_Dname_Err));
  EXPECT_EQ(StoredAccount(victim.userId).displayName, "");
}

// Mode 0 searches by display name. A name nobody holds is not an error: the same success code
// comes back with a record whose userId is empty. Mode 1 is answered with no data at all, even for
// a name that exists.
TEST_P(AccountTest, FindPlayerByDisplayName) {
  TestClient& a = Connect();
  TestClient& b = Connect();
  const User_Data target = DeviceLogin(a, "findme");
  ASSERT_TRUE(ChangeName(a, target, "Nima"));
  struct Case {
    int32_t mode;
    std::string name;
    std::string expectedUserId;
    bool emptyData;
  } cases[] = {{0, "Nima", target.userId, false}, {0, "Nobody", "", false}, {1, "Nima", "", true}};
  for (const Case& c : cases) {
    ScriptData script;
    script.extrInt = c.mode;
    script.extraString = c.name;
    b.Send(OPCODES::Find_Player, WithScript(script));
    auto found = Await(b, OPCODES::Find_Player_Succ);
    ASSERT_TRUE(found) << c.name;
    // Empty Data is not a JSON record, so this case has to end before the decoding below.
    if (c.emptyData) {
      EXPECT_EQ(found->packet.Data, "");
      continue;
    }
    const User_Data record = Decode<User_Data>(*found);
    EXPECT_EQ(record.userId, c.expectedUserId);
    // The target stays connected through the test, so the record found is online, while the blank
    // record for an unknown name must not be.
    EXPECT_EQ(record.isOnline, !c.expectedUserId.empty());
  }
}

TEST_P(AccountTest, ClockSpinAndCosmetics) {
  TestClient& client = Connect();
  client.Send(OPCODES::Get_Now, Model_Users{});
  auto before = Await(client, OPCODES::Get_Now_Callback);
  ASSERT_TRUE(before);
  // The clock is answered even before sign-in, with lastspin 0. Comparing the raw text also checks
  // the field names and their order.
  EXPECT_EQ(before->packet.Data, "{\"now\":" + std::to_string(nowMs_) + ",\"lastspin\":0}");
  client.Send(OPCODES::Set_Spin, Model_Users{});  // no account: dropped
  Sync(client);
  EXPECT_FALSE(client.Take(OPCODES::Set_Spin_Callback));

  const User_Data me = DeviceLogin(client, "spinner");
  client.Send(OPCODES::Set_Spin, Model_Users{});
  ASSERT_TRUE(Await(client, OPCODES::Set_Spin_Callback));
  // Moves the test's clock between the spin and the next question, so that `now` and `lastspin`
  // must lie exactly 5000 ms apart; equal values would hide a mix-up of the two.
  nowMs_ += 5000;
  client.Send(OPCODES::Get_Now, Model_Users{});
  auto after = Await(client, OPCODES::Get_Now_Callback);
  ASSERT_TRUE(after);
  auto clock = protocol::FromJson<protocol::ServerClock>(after->packet.Data);
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->now, nowMs_);
  EXPECT_EQ(clock->lastspin, nowMs_ - 5000);

  ScriptData avatar;
  avatar.extrInt = 3;
  avatar.extraString = "{\"avatar0\":true,\"avatar3\":true}";
  client.Send(OPCODES::Change_Avatar, WithScript(avatar));
  ASSERT_TRUE(Await(client, OPCODES::Change_Avatar_Callback));
  ScriptData token;
  token.extraString = "push-token";
  // No reply to this request is awaited, so the Sync that follows is what lets the account be read
  // with the token already stored.
  client.Send(OPCODES::Set_token, WithScript(token));
  Sync(client);
  const Model_Users stored = StoredAccount(me.userId);
  EXPECT_EQ(stored.avatar, 3);
  EXPECT_EQ(stored.avatars, avatar.extraString);
  EXPECT_EQ(stored.tokenId, "push-token");
}

TEST_P(AccountTest, FreeCoinGrantsPerCalendarDay) {
  TestClient& client = Connect();
  const User_Data me = DeviceLogin(client, "video-watcher");
  // "1" is a grant and "0" a refusal. "none" stands for a missing reply and matches neither, so
  // silence fails the comparison.
  auto ask = [&] {
    client.Send(OPCODES::Can_Free_Coin, Model_Users{});
    auto reply = Await(client, OPCODES::Can_Free_Coin_Callback);
    return reply ? reply->packet.Data : std::string("none");
  };
  // First day: the first grant counts 1, so videoCount (4) grants.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ask(), "1") << i;
  const Model_Users atLimit = StoredAccount(me.userId);
  // Time passes before the refused request: had the refusal stored the time of asking, the account
  // would no longer equal `atLimit`.
  nowMs_ += 1000;
  EXPECT_EQ(ask(), "0");
  EXPECT_EQ(StoredAccount(me.userId), atLimit);  // a refusal changes nothing
  // A year later on the same day of the year is a different day.
  nowMs_ += 365LL * 24 * 3600 * 1000;
  // Five grants here, against four on the first day: the grant that opens a later day does not use
  // up one of the videoCount (4), whereas the account's very first one does.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ask(), "1") << i;
  EXPECT_EQ(ask(), "0");
}

// Without an account the prize is dropped in silence, and it is not kept for later: after sign-in
// the balance is 10 + 4 = 14, from the second request alone.
TEST_P(AccountTest, PrizeCreditsTheAccountOfTheConnection) {
  TestClient& client = Connect();
  ScriptData prize;
  prize.extrInt = 4;
  client.Send(OPCODES::Add_Prize, WithScript(prize));  // no account: dropped
  Sync(client);
  EXPECT_FALSE(client.Take(OPCODES::Add_Prize_Callback));
  DeviceLogin(client, "winner");
  client.Send(OPCODES::Add_Prize, WithScript(prize));
  auto reply = Await(client, OPCODES::Add_Prize_Callback);
  ASSERT_TRUE(reply);
  const CallbackReturn result = Decode<CallbackReturn>(*reply);
  EXPECT_TRUE(result.Sucsess);
  EXPECT_EQ(result.errorCode, 14);
}

// A connection holds one account at a time. Signing in to the second releases the first, whose
// internalId becomes -1, and later requests act on the second: its balance is 10 + 5 = 15, while
// the first keeps its 10.
TEST_P(AccountTest, SignInAndDisconnectNeverLeaveAStrangerOnTheConnection) {
  TestClient& client = Connect();
  const User_Data first = DeviceLogin(client, "first-device");
  const User_Data second = DeviceLogin(client, "second-device");
  EXPECT_EQ(StoredAccount(first.userId).internalId, -1);
  EXPECT_EQ(AddCoin(client, 5).errorCode, 15);
  EXPECT_EQ(StoredAccount(first.userId).coincount, 10);

  client.Disconnect();
  // The sign-out is the closed connection's last work in its line.
  ASSERT_TRUE(PumpUntil(
      [&] { return server_->connections().size() == 0 && server_->dispatcher().waiting() == 0; }));
  EXPECT_EQ(StoredAccount(second.userId).internalId, -1);
}

// The store calls each request makes: each is a round trip to a networked database. The
// connection's sign-in hint saves the look-up of who is asking and the second read of an
// account to change; one-field changes are single writes without a read.
TEST_P(AccountTest, RequestsMakeTheFewStoreCallsTheyNeed) {
  TestClient& client = Connect();
  // Reads the count of the latest request with this code, so it has to be asked after that
  // request's reply and before the next one with the same code.
  auto calls = [&](OPCODES code) { return server_->dispatcher().Stats(code).lastStoreCalls; };
  const User_Data me = DeviceLogin(client, "counted");
  // device, id, others on the connection, 2 inserts, the kept messages to hand out
  EXPECT_EQ(calls(OPCODES::Device_Login), 6);
  DeviceLogin(client, "counted");
  // device, others, sign-in, message count, settings, the kept messages to hand out
  EXPECT_EQ(calls(OPCODES::Device_Login), 6);
  EXPECT_EQ(AddCoin(client, 3).errorCode, 13);
  EXPECT_EQ(calls(OPCODES::Add_Coin), 2);  // the account under its lock, its new balance
  ASSERT_TRUE(ChangeName(client, me, "counted-name"));
  EXPECT_EQ(calls(OPCODES::Change_Displayname), 5);  // account, name holder, write, reply's 2
  // The empty script sent below is enough for these requests, as only the number of store calls
  // counts here. Keep_Connection_Alive is answered under OPCODES::None and must not touch the
  // store.
  struct Case {
    OPCODES request, reply;
    int calls;
  } cases[] = {{OPCODES::Get_Now, OPCODES::Get_Now_Callback, 1},
               {OPCODES::Set_Spin, OPCODES::Set_Spin_Callback, 1},
               {OPCODES::Change_Avatar, OPCODES::Change_Avatar_Callback, 1},
               {OPCODES::Can_Free_Coin, OPCODES::Can_Free_Coin_Callback, 3},
               {OPCODES::Keep_Connection_Alive, OPCODES::None, 0}};
  for (const Case& c : cases) {
    client.Send(c.request, WithScript({}));
    ASSERT_TRUE(Await(client, c.reply)) << static_cast<int>(c.request);
    EXPECT_EQ(calls(c.request), c.calls) << static_cast<int>(c.request);
  }
}

// Runs each test above once per store backend, so a behaviour that holds in only one of them shows
// up as a failure of that instance.
INSTANTIATE_TEST_SUITE_P(Stores, AccountTest, ::testing::Values(Backend::kSqlite, Backend::kMongo),
                         BackendName);

}  // namespace
}  // namespace hokm::server::testing
