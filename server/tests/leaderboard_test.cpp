// The leaderboards as clients see them over the network, on each backend: which boards an
// addition reaches, what reading each type returns, ranks, and the clearing cycle on the
// server's virtual clock.
#include "protocol/items.h"
#include "server/tests/loop_work.h"
#include "server/tests/server_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::Leader_Data;
using protocol::Model_Leaderboard;
using protocol::OPCODES;

class LeaderboardTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    StartServer();
    client_ = &Connect();
    me_ = DeviceLogin(*client_, "ali-device");
    protocol::Model_Users name;
    name.userId = me_.userId;
    name.displayName = "Ali Rezaei";
    client_->Send(OPCODES::Change_Displayname, name);
    ASSERT_TRUE(Await(*client_, OPCODES::Change_Dname_Succ));
  }

  void AddScore(TestClient& client, const std::string& userId, int32_t score, int32_t type) {
    Leader_Data add;
    add.userId = userId;
    add.displayName = "Impostor";
    add.scriptData = "{\"avatar\":99}";
    add.score = score;
    add.type = type;
    client.Send(OPCODES::Add_Leader_Score, add);
    auto reply = Await(client, OPCODES::Add_Leader_Score_callback);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->packet.Data, "");
  }

  std::vector<Model_Leaderboard> Read(int32_t type, int32_t count = 10) {
    Leader_Data read;
    read.type = type;
    read.returnCount = count;
    client_->Send(OPCODES::Get_Leader, read);
    auto reply = Await(*client_, OPCODES::Get_Leader_callback);
    EXPECT_TRUE(reply);
    if (!reply) return {};
    auto items = protocol::FromJson<protocol::ItemList<Model_Leaderboard>>(reply->packet.Data);
    EXPECT_TRUE(items) << reply->packet.Data;
    return items ? items->Items : std::vector<Model_Leaderboard>{};
  }

  // Reply 54: the entry, or nothing for an empty Data.
  std::optional<Model_Leaderboard> Rank(int32_t type) {
    Leader_Data read;
    read.userId = me_.userId;
    read.type = type;
    client_->Send(OPCODES::Get_Leader_Rank, read);
    auto reply = Await(*client_, OPCODES::Get_Leader_Rank_CallBack);
    EXPECT_TRUE(reply);
    if (!reply || reply->packet.Data.empty()) return std::nullopt;
    return Decode<Model_Leaderboard>(*reply);
  }

  // Scores per reading type 0 (global), 2 (weekly), 1 (monthly); 0 for no entry.
  std::array<int32_t, 3> MyScores() {
    std::array<int32_t, 3> scores{};
    const int32_t types[] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
      auto entries = Read(types[i]);
      scores[i] = entries.empty() ? 0 : entries[0].score;
    }
    return scores;
  }

  void Clear(Board board) {
    bool done = false;
    QueueStoreWork(
        *server_, me_.internalId,
        [this, board](Request& request) {
          return server_->leaderboards().Reset(request.db(), board);
        },
        &done);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
  }

  void ClearAll() {
    for (Board board : {Board::kGlobal, Board::kWeekly, Board::kMonthly}) Clear(board);
  }

  TestClient* client_ = nullptr;
  protocol::User_Data me_;
};

TEST_P(LeaderboardTest, AddingPicksBoardsByTheAddingNumbering) {
  struct Case {
    int32_t type;
    std::array<int32_t, 3> globalWeeklyMonthly;
  } cases[] = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {1, 1, 1}}, {5, {1, 1, 1}}};
  for (const Case& c : cases) {
    ClearAll();
    AddScore(*client_, me_.userId, 1, c.type);
    EXPECT_EQ(MyScores(), c.globalWeeklyMonthly) << "type " << c.type;
  }
  // The entry carries the stored name and avatar, whatever the request said.
  const auto entries = Read(0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].displayname, "Ali Rezaei");
  EXPECT_EQ(entries[0].scriptData, "{\"avatar\":0}");
}

TEST_P(LeaderboardTest, ReadingNumbersThePeriodicBoardsTheOtherWay) {
  AddScore(*client_, me_.userId, 5, 1);  // adding type 1: weekly
  EXPECT_TRUE(Read(1).empty());          // reading type 1: monthly
  ASSERT_EQ(Read(2).size(), 1u);         // reading type 2: weekly
  EXPECT_EQ(Read(2)[0].score, 5);
  EXPECT_TRUE(Read(3).empty());
  // An own rank on a type that names no board is an empty entry.
  auto none = Rank(3);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, Model_Leaderboard{});
}

TEST_P(LeaderboardTest, AHundredAskedOfThreeGivesThreeRanked) {
  TestClient& bita = Connect();
  const auto b = DeviceLogin(bita, "bita-device");
  TestClient& carol = Connect();
  const auto c = DeviceLogin(carol, "carol-device");
  AddScore(bita, b.userId, 30, 0);
  AddScore(*client_, me_.userId, 10, 0);
  AddScore(carol, c.userId, 20, 0);
  AddScore(*client_, me_.userId, 15, 0);  // running sum 25
  const auto entries = Read(0, 100);
  ASSERT_EQ(entries.size(), 3u);
  const std::string order[] = {b.userId, me_.userId, c.userId};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].rank, i + 1);
    EXPECT_EQ(entries[i].userId, order[i]);
  }
  EXPECT_EQ(entries[1].score, 25);
  auto mine = Rank(0);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->rank, 2);
  EXPECT_EQ(mine->score, 25);
  // Both reads are answered from the rankings, without the store.
  EXPECT_EQ(server_->dispatcher().Stats(OPCODES::Get_Leader).lastStoreCalls, 0);
  EXPECT_EQ(server_->dispatcher().Stats(OPCODES::Get_Leader_Rank).lastStoreCalls, 0);
}

TEST_P(LeaderboardTest, AfterClearingTheWeeklyRankIsNoRecordAndTheGlobalAnEmptyEntry) {
  AddScore(*client_, me_.userId, 3, 2);
  Clear(Board::kWeekly);
  EXPECT_FALSE(Rank(2));
  EXPECT_TRUE(Rank(1));
  ClearAll();
  auto global = Rank(0);
  ASSERT_TRUE(global);
  EXPECT_EQ(*global, Model_Leaderboard{});
}

TEST_P(LeaderboardTest, ThePrizeAddsAPointToAllThreeBoards) {
  protocol::ScriptData prize;
  prize.extrInt = 40;
  client_->Send(OPCODES::Add_Prize, WithScript(prize));
  ASSERT_TRUE(Await(*client_, OPCODES::Add_Prize_Callback));
  EXPECT_EQ(MyScores(), (std::array<int32_t, 3>{1, 1, 1}));
}

TEST_P(LeaderboardTest, TheSeventhDailyRunClearsBothPeriodicBoards) {
  AddScore(*client_, me_.userId, 4, 2);
  for (int day = 1; day < 7; ++day) server_->scheduler().Advance(86400);
  EXPECT_EQ(MyScores(), (std::array<int32_t, 3>{4, 4, 4}));
  server_->scheduler().Advance(86400);
  // The clearing is loop work of its own; on a networked store it ends a little later.
  ASSERT_TRUE(PumpUntil([&] {
    return server_->leaderboards().size(Board::kWeekly) == 0 &&
           server_->leaderboards().size(Board::kMonthly) == 0;
  }));
  EXPECT_EQ(MyScores(), (std::array<int32_t, 3>{4, 0, 0}));
  EXPECT_FALSE(Rank(2));
  EXPECT_FALSE(Rank(1));
  // A restart begins both cycles anew, and the rankings are read back from the store.
  AddScore(*client_, me_.userId, 1, 2);
  StartServer();
  client_ = &Connect();
  DeviceLogin(*client_, "ali-device");
  EXPECT_EQ(server_->resetCounters().daycount4week, 0);
  EXPECT_EQ(MyScores(), (std::array<int32_t, 3>{5, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardTest,
                         ::testing::Values(Backend::kSqlite, Backend::kMongo), BackendName);

}  // namespace
}  // namespace hokm::server::testing
