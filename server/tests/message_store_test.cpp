// Messages on each store backend: ids, live delivery or keeping, what a sign-in hands out and
// what it deletes.
#include <set>

#include "platform/crypto/random_id.h"
#include "server/tests/store_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::messageType;
using protocol::Model_Message;

// The tests call the message component as a request on a chosen connection, then look in outbox_
// for what was sent live and in the Messages collection for what was kept. A message to a
// connected addressee is sent and not stored; otherwise it is kept until Retrive hands it out.
// Messages addressed to "-1" are for everybody and are stored even when players are connected.
// Pushes are recorded here as "token|title|body" strings, so a test can compare them whole.
class RecordingPush : public PushSender {
 public:
  void SendNotification(const std::string& tokenId, const std::string& title,
                        const std::string& body) override {
    pushed.push_back(tokenId + "|" + title + "|" + body);
  }
  std::vector<std::string> pushed;
};

// No id is set here; the tests expect AddMessage to give each message its own.
Model_Message MessageTo(const std::string& userId, messageType kind, std::string title = {}) {
  Model_Message message;
  message.userId = userId;
  message.messageType = kind;
  message.title = std::move(title);
  return message;
}

class MessageStoreTest : public StoreTest {
 protected:
  store::Status Add(Model_Message message) {
    // Capturing the parameter by reference works because Call hands back the finished status
    // before this function returns.
    return Call<store::Status>([&](Request& r) { return messages_.AddMessage(r, message); });
  }
  store::Status AddToAll(Model_Message message) {
    return Call<store::Status>([&](Request& r) { return messages_.AddMessageToAll(r, message); });
  }
  // There is no user id to pass: the account is found through the connection, so a test must first
  // store that number as the account's internalId.
  store::Status Retrive(int connection) {
    return Call<store::Status>([&](Request& r) { return messages_.RetriveAllUserMessage(r); },
                               connection);
  }
  store::Result<int32_t> Count(const std::string& userId) {
    return Call<store::Result<int32_t>>(
        [&](Request& r) { return messages_.CountMessages(r.db(), userId); });
  }
};

TEST_P(MessageStoreTest, IdsAreUniqueAndFollowTheirAddressee) {
  MakeAccount("AliAliAli01", "Ali");
  std::set<std::string> ids;
  // Five messages with the same content go in, so only the random part after the addressee's 11
  // characters can keep their ids apart.
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Add(MessageTo("AliAliAli01", messageType::FriendRequest)).ok());
  ASSERT_TRUE(AddToAll(MessageTo("-1", messageType::SMS, "news")).ok());
  for (const Model_Message& m : Kept("AliAliAli01")) {
    EXPECT_EQ(m.id.substr(0, 11), "AliAliAli01");
    EXPECT_EQ(m.id.size(), 11 + crypto::kRandomIdLength);
    ids.insert(m.id);
  }
  EXPECT_EQ(ids.size(), 5u);
  const auto everybody = Kept("-1");
  ASSERT_EQ(everybody.size(), 1u);
  // A message to everybody has the random part alone, without "-1" in front.
  EXPECT_EQ(everybody[0].id.size(), crypto::kRandomIdLength);
  auto byId = [&](std::string id) {
    return Call<store::Result<bool>>(
        [&](Request& r) { return messages_.getMessageByID(r.db(), id); });
  };
  auto found = byId(everybody[0].id);
  EXPECT_TRUE(found.ok() && found.value);
  found = byId("A");
  // An unknown id is an ordinary answer of false, not a store error.
  EXPECT_TRUE(found.ok() && !found.value);
}

TEST_P(MessageStoreTest, AConnectedAddresseeGetsItAtOnceAndNothingIsKept) {
  MakeAccount("AliAliAli01", "Ali", /*connection=*/7);
  // Marked signed in on a connection that has gone: kept rather than lost.
  MakeAccount("BitaBita002", "Bita", -1);
  auto bita = StoredAccount("BitaBita002");
  // Set by hand so that the account names connection 8 while connections_ has no such entry.
  bita.internalId = 8;
  SaveAccount(bita);

  ASSERT_TRUE(Add(MessageTo("AliAliAli01", messageType::FriendAcsept)).ok());
  ASSERT_TRUE(Add(MessageTo("BitaBita002", messageType::FriendAcsept)).ok());
  // A message to everybody is never live, even for who is connected.
  ASSERT_TRUE(AddToAll(MessageTo("-1", messageType::SMS)).ok());

  const auto live = outbox_.MessagesTo(7);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].messageType, messageType::FriendAcsept);
  EXPECT_EQ(live[0].id.substr(0, 11), "AliAliAli01");
  EXPECT_TRUE(Kept("AliAliAli01").empty());
  EXPECT_EQ(Kept("BitaBita002").size(), 1u);
  EXPECT_TRUE(outbox_.MessagesTo(8).empty());
  auto count = Count("AliAliAli01");
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(count.value, 1);  // the message to everybody
  count = Count("BitaBita002");
  // One message kept for Bita and one to everybody make 2.
  EXPECT_EQ(count.value, 2);
}

TEST_P(MessageStoreTest, SignInHandsOutKeptMessagesAndKeepsTheAdministrators) {
  MakeAccount("AliAliAli01", "Ali");
  ASSERT_TRUE(Add(MessageTo("AliAliAli01", messageType::FriendRequest)).ok());
  ASSERT_TRUE(Add(MessageTo("AliAliAli01", messageType::SMS, "admin")).ok());
  ASSERT_TRUE(AddToAll(MessageTo("-1", messageType::SMS, "all")).ok());
  ASSERT_TRUE(Add(MessageTo("AliAliAli01", messageType::FriendDeny)).ok());
  ASSERT_TRUE(Add(MessageTo("BitaBita002", messageType::FriendDeny)).ok());

  // The sign-in comes after the messages were added; with the connection there earlier, Ali's own
  // would have gone out live and not been kept.
  auto ali = StoredAccount("AliAliAli01");
  ali.internalId = 3;
  SaveAccount(ali);
  connections_.Add(3);
  ASSERT_TRUE(Retrive(3).ok());
  std::vector<messageType> kinds;
  for (const Model_Message& m : outbox_.MessagesTo(3)) kinds.push_back(m.messageType);
  // Personal messages and those to everybody come out in one sequence, in the order they were
  // added, and the one for Bita is left out.
  EXPECT_EQ(kinds, (std::vector{messageType::FriendRequest, messageType::SMS, messageType::SMS,
                                messageType::FriendDeny}));

  // Cleared so that the second sign-in is seen alone. The first one deleted the two friend
  // messages, which leaves only the SMS ones to hand out again.
  outbox_.sent.clear();
  ASSERT_TRUE(Retrive(3).ok());
  std::vector<std::string> titles;
  for (const Model_Message& m : outbox_.MessagesTo(3)) titles.push_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"admin", "all"}));
  EXPECT_EQ(Kept("BitaBita002").size(), 1u);

  // The administrator deletes by id.
  const std::string id = Kept("-1").at(0).id;
  auto removed =
      Call<store::Result<int64_t>>([&](Request& r) { return messages_.DeleteSMS(r.db(), id); });
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(removed.value, 1);
  auto all = Call<store::Result<std::vector<Model_Message>>>(
      [&](Request& r) { return messages_.getAllSMS(r.db()); });
  ASSERT_TRUE(all.ok());
  // Ali's own "admin" SMS is still stored, so getAllSMS lists only those addressed to everybody.
  EXPECT_TRUE(all.value.empty());

  // Without an account on the connection nothing is sent.
  outbox_.sent.clear();
  // A connection without an account gives an ok status, not an error.
  ASSERT_TRUE(Retrive(99).ok());
  EXPECT_TRUE(outbox_.sent.empty());
}

TEST_P(MessageStoreTest, RemoveAllUserMessageSparesAdministratorAndEverybodyMessages) {
  MakeAccount("AliAliAli01", "Ali", 4);
  for (messageType kind : {messageType::FriendRequest, messageType::SMS, messageType::ReferalPrize})
    ASSERT_TRUE(db_->Insert("Messages", ToDocument(MessageTo("AliAliAli01", kind))).ok());
  ASSERT_TRUE(AddToAll(MessageTo("-1", messageType::SMS)).ok());
  ASSERT_TRUE(
      Call<store::Status>([&](Request& r) { return messages_.RemoveAllUserMessage(r); }, 4).ok());
  const auto left = Kept("AliAliAli01");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].messageType, messageType::SMS);
  EXPECT_EQ(Kept("-1").size(), 1u);
}

TEST_P(MessageStoreTest, LiveDeliveryPushesWhenAsked) {
  auto ali = MakeAccount("AliAliAli01", "Ali", 5);
  ali.tokenId = "token-1";
  SaveAccount(ali);
  RecordingPush push;
  // messages_ is given the address of a local object, so `push` has to outlive each Add below.
  messages_.SetPushSender(&push);
  Model_Message message = MessageTo("AliAliAli01", messageType::SMS, "Hello");
  message.desc = "Body";
  ASSERT_TRUE(Add(message).ok());
  message.sendAsNotify = true;
  ASSERT_TRUE(Add(message).ok());
  // Only the second Add asked for a notification, so there is one push but two live messages: a
  // push comes on top of live delivery and does not replace it.
  EXPECT_EQ(push.pushed, std::vector<std::string>{"token-1|Hello|Body"});
  EXPECT_EQ(outbox_.MessagesTo(5).size(), 2u);
}

// Each test runs once per backend, so an expected order or count has to hold on both stores.
INSTANTIATE_TEST_SUITE_P(Stores, MessageStoreTest,
                         ::testing::Values(Backend::kSqlite, Backend::kMongo), BackendName);

}  // namespace
}  // namespace hokm::server::testing
