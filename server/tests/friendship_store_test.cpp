// Friend requests and their answers on each store backend: what both lists hold afterwards and
// what each side is told.
#include "server/friendships.h"

#include "platform/store/sqlite_store.h"
#include "protocol/display_name.h"
#include "protocol/json_writer.h"
#include "protocol/transport.h"
#include "server/tests/store_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::messageType;

class FriendshipStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    friends_ = std::make_unique<Friendships>(messages_);
    ali_ = MakeAccount("AliAliAli01", "Ali", -1, 3);
    bita_ = MakeAccount("BitaBita002", "Bita", -1, 5);
  }

  FriendReply FriendRequest(const std::string& from, const std::string& to) {
    return Call<FriendReply>([&](Request& r) { return friends_->FriendRequest(r, from, to); });
  }
  FriendReply Accept(const std::string& from, const std::string& to) {
    return Call<FriendReply>(
        [&](Request& r) { return friends_->AcseptFriendRequest(r, from, to); });
  }
  FriendReply Decline(const std::string& from, const std::string& to, bool block) {
    return Call<FriendReply>(
        [&](Request& r) { return friends_->DeclineFriendRequest(r, from, to, block); });
  }
  FriendReply DeclineGame(const std::string& from, const std::string& to) {
    return Call<FriendReply>([&](Request& r) { return friends_->DeclineFriendGame(r, from, to); });
  }
  FoundList FindList(const std::string& owner) {
    return Call<FoundList>([&](Request& r) { return Friendships::FindList(r.db(), owner); });
  }
  store::Status SaveList(const FriendList& list) {
    return Call<store::Status>([&](Request& r) { return Friendships::SaveList(r.db(), list); });
  }
  store::Result<std::optional<protocol::Model_Friend>> GetAllFriends(const std::string& owner) {
    return Call<store::Result<std::optional<protocol::Model_Friend>>>(
        [&](Request& r) { return friends_->GetAllFriends(r.db(), owner); });
  }

  FriendEntry Entry(const std::string& owner, const std::string& other) {
    auto list = FindList(owner);
    EXPECT_TRUE(list.ok() && list.value);
    const FriendEntry* entry = list.value ? EntryFor(*list.value, other) : nullptr;
    EXPECT_TRUE(entry) << owner << " has no entry for " << other;
    return entry ? *entry : FriendEntry{};
  }

  // Sucsess and errorCode of a reply, as one value to compare.
  static std::pair<bool, int32_t> Outcome(const FriendReply& reply) {
    EXPECT_TRUE(reply.ok()) << reply.error;
    return {reply.value.Sucsess, reply.value.errorCode};
  }

  std::unique_ptr<Friendships> friends_;
  protocol::Model_Users ali_, bita_;
};

constexpr std::pair<bool, int32_t> kDone{true, 0};
constexpr std::pair<bool, int32_t> kAlreadyInList{false, 1};
constexpr std::pair<bool, int32_t> kRefused{false, 0};

TEST_P(FriendshipStoreTest, RequestMakesBothEntriesPendingAndNamesTheRequester) {
  ASSERT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kDone);
  const FriendEntry mine = Entry(ali_.userId, bita_.userId);
  const FriendEntry theirs = Entry(bita_.userId, ali_.userId);
  EXPECT_TRUE(mine.pending && theirs.pending);
  EXPECT_FALSE(mine.blocked || theirs.blocked);
  EXPECT_EQ(mine.displayName, "Bita");
  EXPECT_EQ(theirs.displayName, "Ali");
  EXPECT_EQ(theirs.avatar, 3);
  EXPECT_EQ(mine.requestedBy, ali_.userId);
  EXPECT_EQ(theirs.requestedBy, ali_.userId);

  // Bita is not connected: the request waits for her, naming Ali by his stored name and id.
  const auto kept = Kept(bita_.userId);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].messageType, messageType::FriendRequest);
  EXPECT_EQ(kept[0].extraString, "Ali");
  EXPECT_EQ(kept[0].avatar, 3);
  EXPECT_EQ(kept[0].desc, ali_.userId);
  EXPECT_EQ(kept[0].title, "");
  EXPECT_FALSE(kept[0].sendAsNotify);

  // Asking again, from either side, is refused and tells nobody.
  EXPECT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kAlreadyInList);
  EXPECT_EQ(Outcome(FriendRequest(bita_.userId, ali_.userId)), kAlreadyInList);
  EXPECT_EQ(Kept(bita_.userId).size(), 1u);
  EXPECT_TRUE(Kept(ali_.userId).empty());
}

TEST_P(FriendshipStoreTest, UnknownAccountsAndSelfRequestsChangeNothing) {
  EXPECT_EQ(Outcome(FriendRequest(ali_.userId, "NoSuchUser1")), kDone);
  EXPECT_EQ(Outcome(FriendRequest(ali_.userId, ali_.userId)), kDone);
  EXPECT_EQ(Outcome(Accept(ali_.userId, "NoSuchUser1")), kDone);
  EXPECT_EQ(Outcome(Decline(ali_.userId, "NoSuchUser1", true)), kDone);
  auto list = FindList(ali_.userId);
  ASSERT_TRUE(list.ok() && list.value);
  EXPECT_TRUE(list.value->friends.empty());
  EXPECT_EQ(db_->Count("Messages", store::Filter::All()).value, 0);
}

TEST_P(FriendshipStoreTest, OnlyTheAskedSideCanAcceptAStandingRequest) {
  const auto carol = MakeAccount("CarolCarol3", "Carol");
  ASSERT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kDone);
  // Neither the requester, nor a stranger, nor a box naming its own reader makes a friendship.
  EXPECT_EQ(Outcome(Accept(ali_.userId, bita_.userId)), kRefused);
  EXPECT_EQ(Outcome(Accept(carol.userId, ali_.userId)), kDone);
  EXPECT_EQ(Outcome(Accept(bita_.userId, bita_.userId)), kRefused);
  EXPECT_TRUE(Entry(ali_.userId, bita_.userId).pending);
  EXPECT_TRUE(Kept(ali_.userId).empty());

  EXPECT_EQ(Outcome(Accept(bita_.userId, ali_.userId)), kDone);
  EXPECT_FALSE(Entry(ali_.userId, bita_.userId).pending);
  EXPECT_FALSE(Entry(bita_.userId, ali_.userId).pending);
  const auto told = Kept(ali_.userId);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].messageType, messageType::FriendAcsept);
  EXPECT_EQ(told[0].extraString, "Bita");
  EXPECT_EQ(told[0].avatar, 5);
  // Accepting again is not a standing request any more.
  EXPECT_EQ(Outcome(Accept(bita_.userId, ali_.userId)), kRefused);
}

TEST_P(FriendshipStoreTest, OnlyTheBlockerLiftsABlock) {
  ASSERT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kDone);
  ASSERT_EQ(Outcome(Decline(bita_.userId, ali_.userId, true)), kDone);
  for (const auto& [owner, other] :
       {std::pair{ali_.userId, bita_.userId}, std::pair{bita_.userId, ali_.userId}}) {
    const FriendEntry entry = Entry(owner, other);
    EXPECT_TRUE(entry.pending && entry.blocked) << owner;
    EXPECT_EQ(entry.blockedBy, bita_.userId);
  }
  auto told = Kept(ali_.userId);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].messageType, messageType::FriendDeny);
  EXPECT_EQ(told[0].extraString, "Bita");

  // Ali can neither lift the block nor answer through it, and a new request is refused.
  EXPECT_EQ(Outcome(Decline(ali_.userId, bita_.userId, false)), kRefused);
  EXPECT_EQ(Outcome(Accept(ali_.userId, bita_.userId)), kRefused);
  EXPECT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kAlreadyInList);
  EXPECT_EQ(Outcome(FriendRequest(bita_.userId, ali_.userId)), kAlreadyInList);
  EXPECT_TRUE(Entry(ali_.userId, bita_.userId).blocked);
  EXPECT_TRUE(Kept(bita_.userId).size() == 1u);  // only the original request

  // Bita lifts it; Ali's request still stands, and she may take it up.
  EXPECT_EQ(Outcome(Decline(bita_.userId, ali_.userId, false)), kDone);
  EXPECT_FALSE(Entry(ali_.userId, bita_.userId).blocked);
  EXPECT_FALSE(Entry(bita_.userId, ali_.userId).blocked);
  EXPECT_EQ(Outcome(Accept(bita_.userId, ali_.userId)), kDone);
  EXPECT_FALSE(Entry(ali_.userId, bita_.userId).pending);
}

TEST_P(FriendshipStoreTest, ListReplyRefreshesFromAccountsWithoutWritingBack) {
  ASSERT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kDone);
  bita_.displayName = "Bita Renamed";
  bita_.avatar = 9;
  bita_.internalId = 4;
  SaveAccount(bita_);
  auto reply = GetAllFriends(ali_.userId);
  ASSERT_TRUE(reply.ok() && reply.value);
  ASSERT_EQ(reply.value->friends.size(), 1u);
  const protocol::Friend& entry = reply.value->friends[0];
  EXPECT_EQ(entry.displayName, "Bita Renamed");
  EXPECT_EQ(entry.avatar, 9);
  EXPECT_TRUE(entry.isOnline);
  EXPECT_TRUE(entry.pending);
  // What only the server keeps stays out of the reply.
  EXPECT_EQ(protocol::ToJson(*reply.value).find("requestedBy"), std::string::npos);
  EXPECT_EQ(Entry(ali_.userId, bita_.userId).displayName, "Bita");

  // An account that has vanished keeps what was stored; no list is no record.
  ASSERT_TRUE(db_->Remove("UserAccounts", store::Filter::Eq("userId", bita_.userId)).ok());
  reply = GetAllFriends(ali_.userId);
  ASSERT_TRUE(reply.ok() && reply.value);
  EXPECT_EQ(reply.value->friends[0].displayName, "Bita");
  EXPECT_FALSE(reply.value->friends[0].isOnline);
  auto none = GetAllFriends("NoSuchUser1");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.value);
}

TEST_P(FriendshipStoreTest, AFullListTakesNoMoreRequests) {
  auto list = FindList(ali_.userId);
  ASSERT_TRUE(list.ok() && list.value);
  for (size_t i = 0; i < kMaxFriends; ++i) {
    FriendEntry entry;
    entry.userId = "Friend" + std::to_string(i);
    list.value->friends.push_back(entry);
  }
  ASSERT_TRUE(SaveList(*list.value).ok());
  EXPECT_EQ(Outcome(FriendRequest(ali_.userId, bita_.userId)), kAlreadyInList);
  // Nor can anybody ask the owner of a full list.
  EXPECT_EQ(Outcome(FriendRequest(bita_.userId, ali_.userId)), kAlreadyInList);
  EXPECT_EQ(db_->Count("Messages", store::Filter::All()).value, 0);
}

TEST_P(FriendshipStoreTest, DecliningAGameTellsTheInviter) {
  EXPECT_EQ(Outcome(DeclineGame(bita_.userId, ali_.userId)), kDone);
  EXPECT_EQ(Outcome(DeclineGame(bita_.userId, "NoSuchUser1")), kDone);
  const auto told = Kept(ali_.userId);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].messageType, messageType::FriendDenyGame);
  EXPECT_EQ(told[0].extraString, "Bita");
  EXPECT_EQ(told[0].avatar, 5);
}

// Every friend request and answer reads two lists by their owner: with many accounts that must
// be an index look-up, not a scan.
TEST(FriendListIndexTest, ListsAreFoundThroughAnIndex) {
  hokm::testing::TempDir dir;
  std::string error;
  auto store =
      store::SqliteStore::Open((dir.path() / "hokm.db").string(), store::StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;
  const std::string plan = store->QueryPlan("Friends", store::Filter::Eq("userId", "x"), {});
  EXPECT_NE(plan.find("INDEX"), std::string::npos) << plan;
}

INSTANTIATE_TEST_SUITE_P(Stores, FriendshipStoreTest,
                         ::testing::Values(Backend::kSqlite, Backend::kMongo), BackendName);

// The largest list, every name as long as allowed and of the characters that grow most on the
// wire, still fits into what a client reassembles.
TEST(FriendListSizeTest, AFullListOfWorstCaseNamesFitsTheClient) {
  protocol::Model_Friend list;
  list.userId = "AliAliAli01";
  std::string name;
  for (size_t i = 0; i < protocol::kDisplayNameMaxLength; ++i) name += i % 2 ? "\"" : "\\";
  for (size_t i = 0; i < kMaxFriends; ++i)
    list.friends.push_back({"Friend12345", true, INT32_MIN, false, name, true});
  const std::string envelope =
      protocol::ToJson(protocol::MakePacket(protocol::OPCODES::Friend_List_callback, list));
  EXPECT_LE(envelope.size(), protocol::transport::kClientReceiveCapacity);
  // Four-byte characters are as long as escaped quotes; measured for docs/PROTOCOL.md.
  RecordProperty("envelopeBytes", static_cast<int>(envelope.size()));
}

}  // namespace
}  // namespace hokm::server::testing
