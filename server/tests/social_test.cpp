// Friends and messages as two players' clients see them over the network, on each backend.
#include "server/tests/loop_work.h"
#include "server/tests/server_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::CallbackReturn;
using protocol::messageType;
using protocol::Model_Friend;
using protocol::Model_Message;
using protocol::Model_Users;
using protocol::OPCODES;
using protocol::ScriptData;
using protocol::User_Data;

// Pairs a client with the account from its sign-in reply. The pointer refers into the fixture's
// std::list, so further Connect calls leave it valid, but StartServer clears that list. The
// account is a snapshot and does not follow later changes on the server.
struct Player {
  TestClient* client;
  User_Data account;
};

class SocialTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns from that function alone. Without this check the server
    // would be started with no store configured.
    if (IsSkipped()) return;
    StartServer();
  }

  // A connected player signed in by device, with the display name set.
  Player SignIn(const std::string& device, const std::string& name) {
    TestClient& client = Connect();
    Player player{&client, DeviceLogin(client, device)};
    Model_Users request;
    request.userId = player.account.userId;
    request.displayName = name;
    client.Send(OPCODES::Change_Displayname, request);
    // Waiting for the success reply means the name is in place before the player sends or receives
    // anything that quotes it.
    EXPECT_TRUE(Await(client, OPCODES::Change_Dname_Succ)) << name;
    return player;
  }

  // Disconnects the player and waits until the server has signed him out.
  void Leave(Player& player) {
    player.client->Disconnect();
    // The stored internalId goes back to -1 when the server has signed the player out. The
    // client's own disconnect is not enough, as a message sent right after it could still find him
    // online.
    EXPECT_TRUE(PumpUntil([&] { return StoredAccount(player.account.userId).internalId == -1; }));
  }

  // The callback of a friend request (17, 21, 23, 42) from `from` about `otherId`, sent with a
  // name and avatar of its own that the server must not use.
  CallbackReturn Ask(Player& from, OPCODES code, const std::string& otherId, int32_t extrInt = 0) {
    // The other account travels in the script's extraString. The extra integer matters for
    // Friend_Decline, where 1 asks for a block and 0 for none.
    ScriptData script;
    script.extraString = otherId;
    script.extrInt = extrInt;
    Model_Users request = WithScript(script);
    request.userId = from.account.userId;
    request.displayName = "Impostor";
    request.avatar = 99;
    from.client->Send(code, request);
    // Each of these requests is answered with the opcode one above its own, so 17 is answered with
    // 18. A new request can use this helper only if its callback keeps that spacing.
    auto reply = Await(*from.client, static_cast<OPCODES>(static_cast<int32_t>(code) + 1));
    EXPECT_TRUE(reply) << static_cast<int32_t>(code);
    // A missing reply has already been recorded as a failure; the default record lets the test
    // carry on without touching an empty optional.
    return reply ? Decode<CallbackReturn>(*reply) : CallbackReturn{};
  }

  Model_Friend FriendList(Player& player) {
    // Asks over the network instead of reading the store, so the checks see the list in the form a
    // client gets.
    player.client->Send(OPCODES::Friend_List, player.account);
    auto reply = Await(*player.client, OPCODES::Friend_List_callback);
    EXPECT_TRUE(reply && !reply->packet.Data.empty());
    return reply ? Decode<Model_Friend>(*reply) : Model_Friend{};
  }

  // The result points into the given list, or is null when there is no entry. Callers therefore
  // keep the list in a local variable for as long as they use the pointer; passing a temporary
  // would leave it dangling.
  static const protocol::Friend* EntryOf(const Model_Friend& list, const std::string& userId) {
    for (const protocol::Friend& entry : list.friends)
      if (entry.userId == userId) return &entry;
    return nullptr;
  }

  // The owner's entry for the other account, as the owner's list reply shows it.
  protocol::Friend Entry(Player& owner, const std::string& otherId) {
    const Model_Friend list = FriendList(owner);
    const protocol::Friend* entry = EntryOf(list, otherId);
    EXPECT_TRUE(entry) << "no entry for " << otherId;
    // Returned by value because the list it was found in ends with this call.
    return entry ? *entry : protocol::Friend{};
  }

  Model_Message AwaitMessage(Player& player) {
    // Takes the message out of the client's inbox, so a later ExpectNone reports further messages
    // and not this one.
    auto got = Await(*player.client, OPCODES::Message);
    EXPECT_TRUE(got) << "no message for " << player.account.displayName;
    return got ? Decode<Model_Message>(*got) : Model_Message{};
  }

  // Stores a message the way the administrator's requests do, as work of `connection`.
  void StoreMessage(int connection, Model_Message message, bool toEverybody) {
    bool done = false;
    QueueStoreWork(
        *server_, connection,
        [this, message, toEverybody](Request& request) {
          return toEverybody ? server_->messages().AddMessageToAll(request, message)
                             : server_->messages().AddMessage(request, message);
        },
        &done);
    // The work runs inside the server's loop, so it makes no progress unless the test pumps. On
    // return the message has been handled and the next step may rely on it.
    ASSERT_TRUE(PumpUntil([&] { return done; }));
  }

  // Nothing more of `code` reaches the player.
  void ExpectNone(Player& player, OPCODES code) {
    // The round trip comes first so that a message already on its way has arrived; taking at once
    // could miss it and pass wrongly.
    Sync(*player.client);
    EXPECT_FALSE(player.client->Take(code));
  }
};

TEST_P(SocialTest, ARequestIsPendingOnBothSidesAndReachesTheOtherLiveOrAtSignIn) {
  Player ali = SignIn("ali-device", "Ali Rezaei");
  Player bita = SignIn("bita-device", "Bita");
  const CallbackReturn made = Ask(ali, OPCODES::Friend_Request, bita.account.userId);
  EXPECT_TRUE(made.Sucsess);
  EXPECT_EQ(made.errorCode, 0);
  // Both accounts and both lists, both lists written, a free message id; Bita's connection is
  // known without asking the store.
  EXPECT_EQ(server_->dispatcher().Stats(OPCODES::Friend_Request).lastStoreCalls, 7);
  const Model_Message told = AwaitMessage(bita);
  EXPECT_EQ(told.messageType, messageType::FriendRequest);
  EXPECT_EQ(told.extraString, "Ali Rezaei");  // the stored name, not the request's
  EXPECT_EQ(told.desc, ali.account.userId);
  EXPECT_EQ(told.userId, bita.account.userId);
  // Runs the same checks in both directions, since one request has to leave an entry in each
  // player's list.
  for (auto [owner, other] : {std::pair{&ali, &bita}, std::pair{&bita, &ali}}) {
    const Model_Friend list = FriendList(*owner);
    const protocol::Friend* entry = EntryOf(list, other->account.userId);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->pending);
    EXPECT_FALSE(entry->blocked);
    EXPECT_TRUE(entry->isOnline);
  }

  // A second request, from either side, is refused and tells nobody.
  for (Player* from : {&ali, &bita}) {
    // Picks the player who is not asking, so the request is repeated once by Ali and once by Bita.
    const CallbackReturn again =
        Ask(*from, OPCODES::Friend_Request, (from == &ali ? bita : ali).account.userId);
    EXPECT_FALSE(again.Sucsess);
    EXPECT_EQ(again.errorCode, 1);
  }
  // The first request's message was taken above, so anything found here would come from the
  // refused ones.
  ExpectNone(bita, OPCODES::Message);
  ExpectNone(ali, OPCODES::Message);

  // Carol is away when Ali asks: she finds the request after her sign-in reply.
  Player carol = SignIn("carol-device", "Carol");
  Leave(carol);
  EXPECT_TRUE(Ask(ali, OPCODES::Friend_Request, carol.account.userId).Sucsess);
  TestClient& back = Connect();
  // A new connection with the same device id signs in to the same account, which is where the
  // request was kept.
  Player carolAgain{&back, DeviceLogin(back, "carol-device")};
  const Model_Message kept = AwaitMessage(carolAgain);
  EXPECT_EQ(kept.messageType, messageType::FriendRequest);
  EXPECT_EQ(kept.desc, ali.account.userId);
}

TEST_P(SocialTest, TheAskedPlayerAcceptsAndTheRequesterIsTold) {
  Player ali = SignIn("ali-device", "Ali Rezaei");
  Player bita = SignIn("bita-device", "Bita");
  ASSERT_TRUE(Ask(ali, OPCODES::Friend_Request, bita.account.userId).Sucsess);
  // The requester's id is read from the message, as a real client would have to learn it, and
  // serves below as the target of the acceptance.
  const std::string requester = AwaitMessage(bita).desc;

  // The requester cannot accept for the other side, nor may a box name its reader.
  EXPECT_FALSE(Ask(ali, OPCODES::Friend_Acsept, bita.account.userId).Sucsess);
  EXPECT_FALSE(Ask(bita, OPCODES::Friend_Acsept, bita.account.userId).Sucsess);
  // The refused attempts must have changed nothing, which a look at the reply alone would not
  // show.
  EXPECT_TRUE(Entry(ali, bita.account.userId).pending);

  EXPECT_TRUE(Ask(bita, OPCODES::Friend_Acsept, requester).Sucsess);
  const Model_Message accepted = AwaitMessage(ali);
  EXPECT_EQ(accepted.messageType, messageType::FriendAcsept);
  EXPECT_EQ(accepted.extraString, "Bita");
  // A single acceptance by Bita clears the pending mark in both lists.
  EXPECT_FALSE(Entry(ali, bita.account.userId).pending);
  EXPECT_FALSE(Entry(bita, ali.account.userId).pending);
}

TEST_P(SocialTest, ADeclineWithBlockKeepsBothSidesBlockedAndRefusesNewRequests) {
  Player ali = SignIn("ali-device", "Ali Rezaei");
  Player bita = SignIn("bita-device", "Bita");
  ASSERT_TRUE(Ask(ali, OPCODES::Friend_Request, bita.account.userId).Sucsess);
  // Takes the original request out of Bita's inbox, so that the last check of this test sees later
  // messages only.
  AwaitMessage(bita);
  EXPECT_TRUE(Ask(bita, OPCODES::Friend_Decline, ali.account.userId, /*block=*/1).Sucsess);
  const Model_Message declined = AwaitMessage(ali);
  EXPECT_EQ(declined.messageType, messageType::FriendDeny);
  EXPECT_EQ(declined.extraString, "Bita");
  for (auto [owner, other] : {std::pair{&ali, &bita}, std::pair{&bita, &ali}}) {
    const Model_Friend list = FriendList(*owner);
    const protocol::Friend* entry = EntryOf(list, other->account.userId);
    ASSERT_TRUE(entry);
    // The entry is kept, marked both pending and blocked, instead of being removed. A removed
    // entry would leave nothing to show that the two are blocked.
    EXPECT_TRUE(entry->pending && entry->blocked);
  }
  // Error 1 is the same answer a repeated request gets. It goes to Bita too, so the player who set
  // the block cannot ask past it either.
  EXPECT_EQ(Ask(ali, OPCODES::Friend_Request, bita.account.userId).errorCode, 1);
  EXPECT_EQ(Ask(bita, OPCODES::Friend_Request, ali.account.userId).errorCode, 1);
  // Only Bita can lift her block.
  EXPECT_FALSE(Ask(ali, OPCODES::Friend_Decline, bita.account.userId, 0).Sucsess);
  // Ali's decline carried 0, the value for no block, so Bita's list is read again to show that her
  // block survived it.
  EXPECT_TRUE(Entry(bita, ali.account.userId).blocked);
  ExpectNone(bita, OPCODES::Message);
}

TEST_P(SocialTest, DecliningAGameTellsTheInviter) {
  Player ali = SignIn("ali-device", "Ali Rezaei");
  Player bita = SignIn("bita-device", "Bita");
  // The two have no friend entry at this point, so declining a game does not depend on being
  // friends.
  EXPECT_TRUE(Ask(bita, OPCODES::Friend_Decline_Game, ali.account.userId).Sucsess);
  const Model_Message declined = AwaitMessage(ali);
  EXPECT_EQ(declined.messageType, messageType::FriendDenyGame);
  EXPECT_EQ(declined.extraString, "Bita");
}

TEST_P(SocialTest, KeptMessagesFollowTheSignInReplyAndOnlyTheAdministratorsComeBack) {
  Player ali = SignIn("ali-device", "Ali Rezaei");
  Player bita = SignIn("bita-device", "Bita");
  Leave(bita);
  ASSERT_TRUE(Ask(ali, OPCODES::Friend_Request, bita.account.userId).Sucsess);
  // With Bita away, this adds a second kept message after the friend request; the administrator's
  // text below makes three. Their order here is the order expected at sign-in.
  ASSERT_TRUE(Ask(ali, OPCODES::Friend_Decline_Game, bita.account.userId).Sucsess);
  Model_Message admin;
  admin.userId = bita.account.userId;
  admin.messageType = messageType::SMS;
  admin.title = "Welcome";
  StoreMessage(ali.account.internalId, admin, /*toEverybody=*/false);

  // The first sign-in delivers all three kept messages, the second just the administrator's,
  // because the other two kinds are gone once delivered.
  for (int signIn = 0; signIn < 2; ++signIn) {
    TestClient& client = Connect();
    protocol::Model_Users request;
    request.deviceId = "bita-device";
    client.Send(OPCODES::Device_Login, request);
    // Counts messages without taking them, which leaves the inbox in order of arrival for the
    // checks below. DeviceLogin is not used here because it would take the sign-in reply out.
    ASSERT_TRUE(PumpUntil([&] {
      return std::count_if(client.inbox().begin(), client.inbox().end(), [](const Received& r) {
               return r.packet.OpCode == OPCODES::Message;
             }) >= (signIn == 0 ? 3 : 1);
    }));
    // The wait above ends as soon as enough messages are in. This gives surplus ones time to
    // arrive, so that the exact comparison of kinds can catch them.
    Sync(client);
    std::vector<messageType> kinds;
    bool replyFirst = false;
    for (const Received& r : client.inbox()) {
      if (r.packet.OpCode == OPCODES::Device_LoginSuscess) {
        // True when no message came before the reply. If the reply is missing altogether, the flag
        // keeps its initial false and the check after the loop fails.
        replyFirst = kinds.empty();
        // The count announced in the reply must match the messages that follow it: 3, then 1.
        EXPECT_EQ(Decode<User_Data>(r).messageCount, signIn == 0 ? 3 : 1);
      }
      if (r.packet.OpCode == OPCODES::Message)
        kinds.push_back(Decode<Model_Message>(r).messageType);
    }
    EXPECT_TRUE(replyFirst);
    if (signIn == 0) {
      EXPECT_EQ(kinds, (std::vector{messageType::FriendRequest, messageType::FriendDenyGame,
                                    messageType::SMS}));
    } else {
      EXPECT_EQ(kinds, std::vector{messageType::SMS});
    }
    client.Disconnect();
    // The next round has to begin with the account signed out, so the test waits for the server to
    // store that.
    ASSERT_TRUE(PumpUntil([&] { return StoredAccount(bita.account.userId).internalId == -1; }));
  }
}

TEST_P(SocialTest, AMessageToEverybodyIsCountedAndNeverLive) {
  Player ali = SignIn("ali-device", "Ali Rezaei");
  Model_Message news;
  news.userId = "-1";
  news.messageType = messageType::SMS;
  news.title = "News";
  StoreMessage(ali.account.internalId, news, /*toEverybody=*/true);
  // Ali is connected while the message is stored, yet gets nothing until he signs in again.
  ExpectNone(ali, OPCODES::Message);
  // Signing in again on the same connection is enough to have the message counted and delivered.
  const User_Data again = DeviceLogin(*ali.client, "ali-device");
  EXPECT_EQ(again.messageCount, 1);
  EXPECT_EQ(AwaitMessage(ali).title, "News");
  // Bita's account is created after the message was stored, and it reaches her too: it is not tied
  // to the accounts that existed at the time.
  Player bita = SignIn("bita-device", "Bita");
  EXPECT_EQ(AwaitMessage(bita).title, "News");
}

TEST_P(SocialTest, NamesThatCouldPoseAsAnotherAreRefused) {
  // The spaces at both ends are trimmed and the name is accepted, unlike the names below, which
  // are refused outright and not mended.
  Player ali = SignIn("ali-device", "  Ali Rezaei  ");
  EXPECT_EQ(StoredAccount(ali.account.userId).displayName, "Ali Rezaei");
  // Covers the direction controls U+202E, U+2067 and U+2069, a tab inside the name, lengths of 25
  // and 9000, and a name of three letters. Bita, with four, is accepted elsewhere, so the lower
  // bound lies between the two.
  const std::string refused[] = {"Ali Rezaei\u202e",   "\u2067Ali\u2069 Rezaei", "Ali\tRezaei",
                                 std::string(25, 'a'), std::string(9000, 'a'),   "abc"};
  for (const std::string& name : refused) {
    Model_Users request;
    request.userId = ali.account.userId;
    request.displayName = name;
    ali.client->Send(OPCODES::Change_Displayname, request);
    auto reply = Await(*ali.client, OPCODES::Change_Dname_Err);
    ASSERT_TRUE(reply) << name.size();
    EXPECT_EQ(reply->packet.Data, "1");
  }
  // Checked once after the loop: had any of the refused names been stored, the account would no
  // longer show the first one.
  EXPECT_EQ(StoredAccount(ali.account.userId).displayName, "Ali Rezaei");

  // At registration the refusal is the registration's; a new device keeps no such name.
  TestClient& other = Connect();
  Model_Users registration;
  registration.userName = "reza";
  registration.password = "secret";
  registration.displayName = "Reza\u202e";
  other.Send(OPCODES::Register, registration);
  // The client gets the registration's own error opcode with the text 0, not the rename error with
  // 1 used above.
  auto refusedRegistration = Await(other, OPCODES::RegisterErr);
  ASSERT_TRUE(refusedRegistration);
  EXPECT_EQ(refusedRegistration->packet.Data, "0");
  Model_Users device;
  device.deviceId = "new-device";
  device.displayName = "\u202eReza";
  other.Send(OPCODES::Device_Login, device);
  auto created = Await(other, OPCODES::Device_LoginSuscess);
  ASSERT_TRUE(created);
  // Unlike registration, a device sign-in is not refused over its name: the account is created and
  // the name is left empty.
  EXPECT_EQ(Decode<User_Data>(*created).displayName, "");
}

// Each test runs once per backend. On MongoDB the fixture skips it when the test server is
// unavailable, so a run without failures does not by itself show that both were exercised.
INSTANTIATE_TEST_SUITE_P(Stores, SocialTest, ::testing::Values(Backend::kSqlite, Backend::kMongo),
                         BackendName);

}  // namespace
}  // namespace hokm::server::testing
