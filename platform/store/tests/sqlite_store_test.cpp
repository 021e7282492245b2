#include "platform/store/sqlite_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/store/document_store.h"
#include "platform/store/tests/failing_vfs.h"
#include "testing/temp_dir.h"

namespace hokm::store {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stores that cannot be opened say where and why, and leave whatever is at the path alone.
TEST(SqliteStoreOpenTest, UnusablePathsGiveAClearError) {
  hokm::testing::TempDir dir;
  const fs::path garbage = dir.path() / "garbage.db";
  const std::string junk(8192, 'J');
  std::ofstream(garbage, std::ios::binary) << junk;
  const fs::path file = dir.path() / "plain-file";
  std::ofstream(file) << "x";

  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c :
       {Case{garbage.string(), "not a database"}, Case{dir.path().string(), "unable to open"},
        Case{(file / "sub" / "store.db").string(), ""}}) {
    SCOPED_TRACE(c.path);
    hokm::testing::LogCapture log;
    std::string error;
    EXPECT_EQ(OpenStore("sqlite:" + c.path, "", StoreOptions{}, &error), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(log.Contains("Store Open Failed"));
  }
  EXPECT_EQ(ReadFile(garbage), junk);
  std::string error;
  EXPECT_EQ(OpenStore("postgres://x", "db", StoreOptions{}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(SqliteStoreOpenTest, CreatesTheFolderAndOpensInEitherSyncMode) {
  hokm::testing::TempDir dir;
  for (SyncMode sync : {SyncMode::kNormal, SyncMode::kFull}) {
    StoreOptions options;
    options.sync = sync;
    std::string error;
    auto store =
        OpenStore("sqlite:" + (dir.path() / "a" / "b" / "store.db").string(), "", options, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->Insert("Stats", {{"onlineUsers", std::int32_t{0}}}).ok());
  }
  EXPECT_TRUE(fs::exists(dir.path() / "a" / "b" / "store.db-wal") ||
              fs::exists(dir.path() / "a" / "b" / "store.db"));
}

// The userId of every document in the collection, in the database's order.
std::vector<std::string> UserIds(DocumentStore& store, std::string_view collection) {
  std::vector<std::string> ids;
  for (const Document& d : store.FindAll(collection, Filter::All()).value) {
    ids.push_back(d.GetString("userId"));
  }
  return ids;
}

// Runs `steps` on a store at `uri` in a child process that is then killed with SIGKILL, and
// reopens the store. The child exits normally (and the test fails) when a step fails.
std::unique_ptr<DocumentStore> KilledAfter(const std::string& uri,
                                           const std::function<bool(DocumentStore&)>& steps) {
  pid_t child = fork();
  if (child == 0) {
    auto store = OpenStore(uri, "", StoreOptions{}, nullptr);
    if (!store || !steps(*store)) _exit(1);
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) {
    ADD_FAILURE() << "the child failed before it was killed";
    return nullptr;
  }
  std::string error;
  auto store = OpenStore(uri, "", StoreOptions{}, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

std::uint32_t LogRestarts(const fs::path& log) {
  // The log's header counts how often it started over (big-endian, at byte 12); only the
  // header is read, the log being tens of MiB long.
  unsigned char header[16] = {};
  std::ifstream in(log, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  std::uint32_t count = 0;
  for (int i = 12; i < 16; ++i) count = (count << 8) | header[i];
  return count;
}

// A server under steady load commits a batch every frame with only a few milliseconds of network
// work in between, so the log never gets the idle moment it needs to start over by itself. It
// must still start over, or it grows without end; every document stays. The pace (~15 000 log
// pages a second) is one the disk keeps up with.
TEST(SqliteStoreCheckpointTest, TheLogStartsOverUnderSteadyCommits) {
  hokm::testing::TempDir dir;
  const fs::path path = dir.path() / "store.db";
  const fs::path log = path.string() + "-wal";
  std::string error;
  auto store = OpenStore("sqlite:" + path.string(), "", StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;
  // About one page of log each, so 100 MiB of log is ~25 000 of them.
  const std::string filler(3000, 'x');
  constexpr int kPerBatch = 100, kMostBatches = 2000;
  // The store keeps a log file of up to 512 MiB for reuse.
  constexpr std::uintmax_t kBound = std::uintmax_t{512} << 20;
  std::uintmax_t longest = 0;
  int batches = 0;
  while (batches < kMostBatches && (batches < 600 || LogRestarts(log) == 0)) {
    ASSERT_TRUE(store->BeginBatch().ok());
    for (int i = 0; i < kPerBatch; ++i) {
      const Document document = {{"userId", std::to_string(batches) + "-" + std::to_string(i)},
                                 {"filler", filler}};
      ASSERT_TRUE(store->Insert("Docs", document).ok());
    }
    ASSERT_TRUE(store->CommitBatch().ok());
    ++batches;
    std::error_code ec;
    longest = std::max(longest, fs::file_size(log, ec));
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  EXPECT_GE(LogRestarts(log), 1u) << "after " << batches << " batches";
  EXPECT_LT(longest, kBound) << "longest " << longest;
  EXPECT_EQ(store->Count("Docs", Filter::All()).value, batches * kPerBatch);
}

// Closing any descriptor of a file drops every POSIX lock the process holds on it, SQLite's
// among them; so the only descriptors on the database and its log are SQLite's own, one per
// connection (the store's and the checkpoint worker's), through copies and restarts of the log.
TEST(SqliteStoreCheckpointTest, OnlySqliteHoldsDescriptorsOnTheFiles) {
  hokm::testing::TempDir dir;
  const fs::path path = dir.path() / "store.db";
  auto descriptorsOn = [](const fs::path& file) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      if (fs::read_symlink(entry.path(), ec) == file) ++count;
    }
    return count;
  };
  std::string error;
  auto store = SqliteStore::Open(path.string(), StoreOptions{}, &error,
                                 {.copyFrames = 16, .restartFrames = 64});
  ASSERT_TRUE(store) << error;
  const fs::path log = path.string() + "-wal";
  const std::string filler(3000, 'x');
  for (int batch = 0; batch < 400 && LogRestarts(log) < 2; ++batch) {
    ASSERT_TRUE(store->BeginBatch().ok());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(store->Insert("Docs", {{"filler", filler}}).ok());
    ASSERT_TRUE(store->CommitBatch().ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(LogRestarts(log), 2u);
  EXPECT_EQ(descriptorsOn(path), 2);
  EXPECT_EQ(descriptorsOn(log), 2);
  store.reset();
  EXPECT_EQ(descriptorsOn(path), 0);
}

// A write is committed when the call returns: a process killed right after it keeps it.
TEST(SqliteStoreDurabilityTest, AWriteSurvivesAKilledProcess) {
  hokm::testing::TempDir dir;
  auto store = KilledAfter("sqlite:" + (dir.path() / "store.db").string(), [](DocumentStore& s) {
    const Document second = {{"userId", "kept"}, {"coincount", std::int32_t{7}}};
    return s.Insert("UserAccounts", {{"userId", "kept"}}).ok() &&
           s.ReplaceFirst("UserAccounts", Filter::Eq("userId", "kept"), second).value;
  });
  ASSERT_TRUE(store);
  auto found = store->FindFirst("UserAccounts", Filter::Eq("userId", "kept"));
  ASSERT_TRUE(found.value.has_value());
  EXPECT_EQ(found.value->GetInt32("coincount"), 7);
}

// A batch becomes durable only at its commit: a process killed in the middle of one keeps the
// batches committed before and nothing of the open one.
TEST(SqliteStoreBatchTest, AKilledProcessKeepsCommittedBatchesOnly) {
  hokm::testing::TempDir dir;
  auto store = KilledAfter("sqlite:" + (dir.path() / "store.db").string(), [](DocumentStore& s) {
    return s.BeginBatch().ok() && s.Insert("Friends", {{"userId", "committed"}}).ok() &&
           s.CommitBatch().ok() && s.BeginBatch().ok() &&
           s.Insert("Friends", {{"userId", "open"}}).ok();
  });
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Count("Friends", Filter::Eq("userId", "committed")).value, 1);
  EXPECT_EQ(store->Count("Friends", Filter::Eq("userId", "open")).value, 0);
}

// A commit that cannot be written says so, and leaves none of the batch behind: a caller that
// trusted it would confirm writes that are gone. The store keeps working afterwards, also on a
// collection whose table the failed batch made (no index is configured for "Notes").
TEST(SqliteStoreBatchTest, AFailedCommitIsReportedAndKeepsNothing) {
  hokm::testing::TempDir dir;
  const std::string uri = "sqlite:" + (dir.path() / "store.db").string();
  testing::FailingLogWrites disk;
  std::string error;
  {
    auto store = OpenStore(uri, "", StoreOptions{}, &error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->BeginBatch().ok());
    ASSERT_TRUE(store->Insert("Notes", {{"userId", "lost"}}).ok());
    disk.failLogWrites = true;
    EXPECT_FALSE(store->CommitBatch().ok());
    disk.failLogWrites = false;
    EXPECT_EQ(store->Count("Notes", Filter::All()).value, 0);

    ASSERT_TRUE(store->BeginBatch().ok());
    ASSERT_TRUE(store->Insert("Notes", {{"userId", "kept"}}).ok());
    EXPECT_TRUE(store->CommitBatch().ok());
  }
  auto store = OpenStore(uri, "", StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(UserIds(*store, "Notes"), std::vector<std::string>{"kept"});
}

// A request rolled back alone takes with it the table its first write made; the next request
// on that collection makes it again.
TEST(SqliteStoreBatchTest, ARolledBackRequestUndoesTheTableItMade) {
  hokm::testing::TempDir dir;
  std::string error;
  auto store = SqliteStore::Open((dir.path() / "store.db").string(), StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->BeginBatch().ok());
  ASSERT_TRUE(store->BeginRequest().ok());
  ASSERT_TRUE(store->Insert("Notes", {{"userId", "undone"}}).ok());
  ASSERT_TRUE(store->EndRequest(false).ok());
  ASSERT_TRUE(store->BeginRequest().ok());
  EXPECT_TRUE(store->Insert("Notes", {{"userId", "kept"}}).ok());
  ASSERT_TRUE(store->EndRequest(true).ok());
  ASSERT_TRUE(store->CommitBatch().ok());
  EXPECT_EQ(UserIds(*store, "Notes"), std::vector<std::string>{"kept"});
}

// Messages are delivered in the order they were kept, also when a read takes two values of an
// indexed field (which the index gives grouped by value, not in the order of the rows).
TEST(SqliteStoreFindTest, EveryMatchComesInTheOrderItWasInserted) {
  hokm::testing::TempDir dir;
  std::string error;
  auto store = SqliteStore::Open((dir.path() / "store.db").string(), StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;
  const std::vector<std::string> addressees = {"u2", "-1", "u2", "u3", "-1", "u2"};
  for (size_t i = 0; i < addressees.size(); ++i) {
    Document message = {{"userId", addressees[i]}, {"id", std::to_string(i)}};
    ASSERT_TRUE(store->Insert("Messages", message).ok());
  }
  auto found = store->FindAll("Messages",
                              Filter::Or({Filter::Eq("userId", "u2"), Filter::Eq("userId", "-1")}));
  ASSERT_TRUE(found.ok()) << found.error;
  std::vector<std::string> order;
  for (const Document& message : found.value) order.push_back(message.GetString("id"));
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "4", "5"}));

  // Looked up one value at a time, a document that two of them match still comes once.
  found = store->FindAll("Messages", Filter::Or({Filter::Eq("id", "3"), Filter::Eq("userId", "u3"),
                                                 Filter::Eq("id", "0")}));
  ASSERT_TRUE(found.ok()) << found.error;
  order.clear();
  for (const Document& message : found.value) order.push_back(message.GetString("id"));
  EXPECT_EQ(order, (std::vector<std::string>{"0", "3"}));
}

TEST(SqliteStoreBatchTest, BatchesDoNotNestAndACommitNeedsOne) {
  hokm::testing::TempDir dir;
  std::string error;
  auto store = OpenStore("sqlite:" + (dir.path() / "store.db").string(), "", {}, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_FALSE(store->CommitBatch().ok());
  ASSERT_TRUE(store->BeginBatch().ok());
  EXPECT_FALSE(store->BeginBatch().ok());
  ASSERT_TRUE(store->Insert("Friends", {{"userId", "a"}}).ok());
  EXPECT_TRUE(store->CommitBatch().ok());
  EXPECT_FALSE(store->CommitBatch().ok());
  EXPECT_EQ(store->Count("Friends", Filter::All()).value, 1);
}

// The lock file decides, whoever holds it: a store is refused while another process (here a
// plain lock on the file) has it, with the file named, and opens once it is let go.
TEST(SqliteStoreOpenTest, AHeldLockFileRefusesTheStore) {
  hokm::testing::TempDir dir;
  const fs::path path = dir.path() / "store.db";
  const int holder = ::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  std::string error;
  EXPECT_EQ(OpenStore("sqlite:" + path.string(), "", {}, &error), nullptr);
  EXPECT_NE(error.find(path.string() + ".lock"), std::string::npos) << error;
  EXPECT_NE(error.find("locked by another server"), std::string::npos) << error;
  ::close(holder);
  EXPECT_TRUE(OpenStore("sqlite:" + path.string(), "", {}, &error)) << error;
}

// Two servers on one file would interleave their read-modify-write sequences; the second one
// is refused at start instead.
TEST(SqliteStoreOpenTest, ASecondStoreOnTheSameFileIsRefused) {
  hokm::testing::TempDir dir;
  const std::string uri = "sqlite:" + (dir.path() / "store.db").string();
  std::string error;
  auto first = OpenStore(uri, "", StoreOptions{}, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(OpenStore(uri, "", StoreOptions{}, &error), nullptr);
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  EXPECT_TRUE(first->Insert("Stats", {{"onlineUsers", std::int32_t{1}}}).ok());
}

// The server's hot look-ups must not scan a table: sign-in finds by device, friend requests read
// lists by account, the leaderboards
// read the top by score.
TEST(SqliteStorePlanTest, LookupsAndLeaderboardSortsUseAnIndex) {
  hokm::testing::TempDir dir;
  std::string error;
  auto store = SqliteStore::Open((dir.path() / "store.db").string(), StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;

  struct Case {
    std::string collection;
    Filter filter;
    SortOrder sort;
    std::string index;
  };
  const std::vector<Case> cases = {
      {"UserAccounts", Filter::Eq("deviceId", "d"), {}, "UserAccounts__deviceId"},
      {"UserAccounts", Filter::Eq("internalId", std::int32_t{3}), {}, "UserAccounts__internalId"},
      {"UserAccounts", Filter::Eq("refferalCode", "abc"), {}, "UserAccounts__refferalCode"},
      {"Friends", Filter::Eq("userId", "u"), {}, "Friends__userId"},
      {"GlobalLeaderboard", Filter::All(), {{"score", true}}, "GlobalLeaderboard__score"},
      {"Messages",
       Filter::And({Filter::Eq("userId", "u"), Filter::Ne("messageType", std::int32_t{4})}),
       {},
       "Messages__userId"},
  };
  for (const Case& c : cases) {
    std::string plan = store->QueryPlan(c.collection, c.filter, c.sort);
    SCOPED_TRACE(plan);
    EXPECT_NE(plan.find("INDEX " + c.index), std::string::npos);
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
  }
}

// An index is kept exactly while its field is configured: one left behind would miss the
// documents written while nothing kept its column up to date. A field indexed again is filled
// from the documents, so its look-ups find every one of them.
TEST(SqliteStoreIndexTest, IndexesFollowTheConfiguredFields) {
  hokm::testing::TempDir dir;
  const std::string path = (dir.path() / "store.db").string();
  StoreOptions indexed, unindexed;
  indexed.indexes = {{"Friends", {"userId"}}};
  unindexed.indexes = {};
  const Filter byUser = Filter::Eq("userId", "written-unindexed");
  auto open = [&](const StoreOptions& options) {
    std::string error;
    auto store = SqliteStore::Open(path, options, &error);
    EXPECT_TRUE(store) << error;
    return store;
  };
  {
    auto store = open(indexed);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Insert("Friends", {{"userId", "written-indexed"}}).ok());
  }
  {
    auto store = open(unindexed);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Insert("Friends", {{"userId", "written-unindexed"}}).ok());
    EXPECT_EQ(store->QueryPlan("Friends", byUser, {}).find("INDEX"), std::string::npos);
    EXPECT_EQ(store->Count("Friends", byUser).value, 1);
  }
  auto store = open(indexed);
  ASSERT_TRUE(store);
  EXPECT_NE(store->QueryPlan("Friends", byUser, {}).find("INDEX Friends__userId"),
            std::string::npos);
  EXPECT_EQ(store->Count("Friends", byUser).value, 1);
  EXPECT_EQ(store->Count("Friends", Filter::Eq("userId", "written-indexed")).value, 1);
}

}  // namespace
}  // namespace hokm::store
