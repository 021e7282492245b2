// The leaderboards on each store backend: which boards an addition reaches, running sums, the
// top with ranks, own ranks with the stable tie order, and the clearing cycle.
#include "server/leaderboard_store.h"
#include "protocol/display_name.h"
#include "protocol/list_reply.h"
#include "protocol/transport.h"
#include "server/leaderboard_reset.h"
#include "server/tests/store_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::Leader_Data;
using protocol::Model_Leaderboard;

// The default type of 0 sends the addition to the global board alone, and the name is derived from
// the id so that each player's entry can be told apart.
Leader_Data Score(const std::string& userId, int32_t score, int32_t type = 0) {
  Leader_Data entry;
  entry.userId = userId;
  entry.displayName = "name of " + userId;
  entry.scriptData = "{\"avatar\":2}";
  entry.score = score;
  entry.type = type;
  return entry;
}

class LeaderboardStoreTest : public StoreTest {
 protected:
  // A skip in the base SetUp returns only from that function, so IsSkipped must be checked here
  // before db_ is used. The rankings are loaded from the store before a test adds to them, and
  // their clock reads nowMs_, which moves only when a test moves it.
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    boards_ = std::make_unique<LeaderboardStore>([this] { return nowMs_; });
    ASSERT_TRUE(boards_->Load(*db_).ok());
  }

  // Runs one addition as a request of its own, then moves the clock on by a millisecond. No two
  // additions made through here share a time, which gives tied players a definite order of first
  // entry.
  void Add(const Leader_Data& entry) {
    ASSERT_TRUE(
        Call<store::Status>([&](Request& r) { return boards_->AddLeaderScore(r, entry); }).ok());
    ++nowMs_;
  }

  void Reset(Board board) {
    ASSERT_TRUE(
        Call<store::Status>([&](Request& r) { return boards_->Reset(r.db(), board); }).ok());
  }

  // Runs one daily step to its end. The counters belong to the caller and must be passed to each
  // call in turn, since the cycle's progress is kept in them.
  void Day(ResetCounters& counters) {
    ASSERT_TRUE(runner_->Run(
        [&](Request&) { return DailyStep(*boards_, counters, *db_, &runner_->inbox()); }));
  }

  // Collects the ids in board order and checks on the way that ranks run 1, 2, 3 without gaps.
  // Players with equal scores therefore still get different ranks.
  std::vector<std::string> TopIds(Board board, int32_t count = 100) {
    std::vector<std::string> ids;
    int32_t rank = 0;
    for (const Model_Leaderboard& entry : boards_->GetLeader(board, count)) {
      EXPECT_EQ(entry.rank, ++rank);
      ids.push_back(entry.userId);
    }
    return ids;
  }

  // Counts in the store itself, not in the ranking that GetLeader and GetMyRank read, so a test
  // can check that the two agree.
  int64_t Stored(Board board) {
    return db_->Count(BoardCollection(board), store::Filter::All()).value;
  }

  std::unique_ptr<LeaderboardStore> boards_;
};

TEST_P(LeaderboardStoreTest, AddingNumberingPicksTheBoards) {
  struct Case {
    int32_t type;
    int64_t global, weekly, monthly;
  } cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 1, 1, 1}, {5, 1, 1, 1}, {-1, 1, 1, 1}};
  for (const Case& c : cases) {
    // The same player is added in each case, so an entry left from the case before would make a
    // board look reached when it was not.
    for (Board board : {Board::kGlobal, Board::kWeekly, Board::kMonthly}) Reset(board);
    Add(Score("AliAliAli01", 1, c.type));
    EXPECT_EQ(Stored(Board::kGlobal), c.global) << c.type;
    EXPECT_EQ(Stored(Board::kWeekly), c.weekly) << c.type;
    EXPECT_EQ(Stored(Board::kMonthly), c.monthly) << c.type;
  }
  // Reading numbers the periodic boards the other way round.
  EXPECT_EQ(BoardForReading(0), Board::kGlobal);
  EXPECT_EQ(BoardForReading(1), Board::kMonthly);
  EXPECT_EQ(BoardForReading(2), Board::kWeekly);
  // A type outside 0 to 2 names no board when reading, whereas adding with such a type, like 5 or
  // -1 above, reaches all three.
  EXPECT_EQ(BoardForReading(3), std::nullopt);
  EXPECT_EQ(BoardForReading(-1), std::nullopt);
}

TEST_P(LeaderboardStoreTest, ScoresAddUpAndTheLatestNameAndDataAreKept) {
  Add(Score("AliAliAli01", 5));
  Leader_Data again = Score("AliAliAli01", -2);
  again.displayName = "Ali";
  again.scriptData = "{\"avatar\":7}";
  Add(again);
  auto mine = boards_->GetMyRank(Board::kGlobal, "AliAliAli01");
  ASSERT_TRUE(mine);
  // 5 + (-2) = 3: a negative score lowers the sum, and the second addition updates the one entry
  // instead of making another.
  EXPECT_EQ(mine->score, 3);
  EXPECT_EQ(mine->displayname, "Ali");
  EXPECT_EQ(mine->scriptData, "{\"avatar\":7}");
  EXPECT_EQ(mine->rank, 1);
  EXPECT_EQ(Stored(Board::kGlobal), 1);
  // The stored entry carries the sum and a rank of 0.
  auto stored = db_->FindFirst("GlobalLeaderboard", store::Filter::Eq("userId", "AliAliAli01"));
  ASSERT_TRUE(stored.ok() && stored.value);
  EXPECT_EQ(stored.value->GetInt32("score"), 3);
  // The default of -1 tells a missing field from a stored 0. Ranks are worked out on reading.
  EXPECT_EQ(stored.value->GetInt32("rank", -1), 0);
  // Sums stay within 32 bits.
  Add(Score("AliAliAli01", INT32_MAX));
  // 3 + INT32_MAX does not fit into 32 bits, so the sum stops at the maximum instead of wrapping
  // to a negative score.
  EXPECT_EQ(boards_->GetMyRank(Board::kGlobal, "AliAliAli01")->score, INT32_MAX);
}

TEST_P(LeaderboardStoreTest, RanksFollowScoresAndTiesKeepTheOrderOfFirstEntry) {
  Add(Score("Late0000000", 1));  // first made earliest, overtaken later
  Add(Score("Bbbbbbbbbbb", 10));
  Add(Score("Aaaaaaaaaaa", 10));  // same score as B, made after it
  Add(Score("Ccccccccccc", 20));
  Add(Score("Late0000000", 9));  // now 10 as well, and first made before both
  const std::vector<std::string> expected = {"Ccccccccccc", "Late0000000", "Bbbbbbbbbbb",
                                             "Aaaaaaaaaaa"};
  EXPECT_EQ(TopIds(Board::kGlobal), expected);
  EXPECT_EQ(TopIds(Board::kGlobal, 2),
            (std::vector<std::string>(expected.begin(), expected.begin() + 2)));
  for (size_t i = 0; i < expected.size(); ++i) {
    auto mine = boards_->GetMyRank(Board::kGlobal, expected[i]);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->rank, static_cast<int32_t>(i + 1)) << expected[i];
  }
  EXPECT_FALSE(boards_->GetMyRank(Board::kGlobal, "Nobody00000"));

  // A restart reads the same order back from the store.
  LeaderboardStore reloaded([this] { return nowMs_; });
  ASSERT_TRUE(reloaded.Load(*db_).ok());
  std::vector<std::string> again;
  for (const Model_Leaderboard& entry : reloaded.GetLeader(Board::kGlobal, 10))
    again.push_back(entry.userId);
  EXPECT_EQ(again, expected);
  EXPECT_EQ(reloaded.GetMyRank(Board::kGlobal, "Aaaaaaaaaaa")->rank, 4);
}

TEST_P(LeaderboardStoreTest, ReadsAreClampedToAHundred) {
  Add(Score("Aaaaaaaaaaa", 3));
  Add(Score("Bbbbbbbbbbb", 2));
  Add(Score("Ccccccccccc", 1));
  EXPECT_EQ(TopIds(Board::kGlobal, 100).size(), 3u);
  // With the three above this makes 123 entries, more than a read may return. Their score of -1
  // keeps them below the first three.
  for (int i = 0; i < 120; ++i) Add(Score("Filler" + std::to_string(10000 + i), -1));
  struct Case {
    int32_t asked;
    // Zero gives the full hundred, while a negative count gives a single entry.
    size_t got;
  } cases[] = {{1, 1}, {10, 10}, {100, 100}, {101, 100}, {1000000, 100}, {0, 100}, {-5, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(boards_->GetLeader(Board::kGlobal, c.asked).size(), c.got) << c.asked;
}

TEST_P(LeaderboardStoreTest, TheSeventhDayClearsBothPeriodicBoards) {
  Add(Score("AliAliAli01", 4, 2));
  ResetCounters counters;
  // Stops one day short of the cycle: six steps bring both counters to 6 and must leave the boards
  // untouched.
  for (int day = 1; day < kDaysPerCycle; ++day) Day(counters);
  EXPECT_EQ(counters.daycount4week, 6);
  EXPECT_EQ(counters.daycount4month, 6);
  EXPECT_TRUE(boards_->GetMyRank(Board::kWeekly, "AliAliAli01"));
  EXPECT_EQ(Stored(Board::kWeekly), 1);

  // The seventh step empties both boards and starts the counters again at 0. Store and ranking are
  // checked separately, because clearing only one would bring entries back on a reload or leave
  // them visible until then.
  Day(counters);
  EXPECT_EQ(counters.daycount4week, 0);
  EXPECT_EQ(counters.daycount4month, 0);
  EXPECT_EQ(Stored(Board::kWeekly), 0);
  EXPECT_EQ(Stored(Board::kMonthly), 0);
  EXPECT_FALSE(boards_->GetMyRank(Board::kWeekly, "AliAliAli01"));
  EXPECT_FALSE(boards_->GetMyRank(Board::kMonthly, "AliAliAli01"));
  EXPECT_TRUE(boards_->GetMyRank(Board::kGlobal, "AliAliAli01"));
  EXPECT_EQ(Stored(Board::kGlobal), 1);
}

// A score whose request is rolled back never reaches the ranking.
TEST_P(LeaderboardStoreTest, ARolledBackAdditionLeavesTheRankingAlone) {
  Add(Score("AliAliAli01", 4, 0));
  runner_->Run([&](Request& r) -> Routine {
    // The addition is awaited first, so the request is marked as failed only after the score has
    // been added.
    co_await boards_->AddLeaderScore(r, Score("AliAliAli01", 50, 0));
    r.db().MarkFailed();
  });
  const bool inlineStore = db_->AnswersInline();
  // A store that answers inline goes back to 4 with the failed request; on the other kind the
  // addition stands, 4 + 50 = 54.
  EXPECT_EQ(boards_->GetMyRank(Board::kGlobal, "AliAliAli01")->score, inlineStore ? 4 : 54);
}

// The most a read returns, every name as long as allowed and of the characters that grow most
// on the wire, fits whole into what a client reassembles: no entry is cut off.
TEST(LeaderboardReplySizeTest, AHundredWorstCaseEntriesFitTheClient) {
  // A quote or backslash takes two characters once escaped in JSON. The list travels as text
  // inside the packet's own JSON, so it is escaped again and each such character of the name ends
  // up as four.
  std::string name;
  for (size_t i = 0; i < protocol::kDisplayNameMaxLength; ++i) name += i % 2 ? "\"" : "\\";
  std::vector<Model_Leaderboard> top(kMaxLeaderEntries);
  for (Model_Leaderboard& entry : top) {
    entry = {INT32_MAX, name, "AliAliAli01", INT32_MIN, "{\"avatar\":-2147483648}"};
  }
  size_t kept = 0;
  const protocol::Packet reply =
      protocol::ListReply(protocol::OPCODES::Get_Leader_callback, top,
                          protocol::transport::kClientReceiveCapacity, &kept);
  EXPECT_EQ(kept, top.size());
  // The size is only recorded in the test's report, not checked; it shows how much room is left
  // when fields or limits change.
  RecordProperty("envelopeBytes", static_cast<int>(protocol::ToJson(reply).size()));
}

// Each TEST_P above runs once per backend. The reply size test needs no store, so it is a plain
// TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardStoreTest,
                         ::testing::Values(Backend::kSqlite, Backend::kMongo), BackendName);

}  // namespace
}  // namespace hokm::server::testing
