// hokm-bot against a real server on loopback: the same folder is the same account, two bots
// befriend each other, a server restart under a connected bot ends signed in again.
#include <gtest/gtest.h>

#include "apps/hokm-bot/bot.h"
#include "apps/hokm-bot/tests/bot_process.h"
#include "client/tests/live_rig.h"

namespace hokm::bot {
namespace {

using client::testing::LiveServer;
using testing::BotProcess;

// A new fixture is built for each test, so accounts start afresh there, while several runs within
// one test share the server and its players.
class BotRunTest : public ::testing::Test {
 protected:
  // The folder stands for the account: the same name in a later call brings back the same player.
  std::vector<std::string> Args(const std::string& folder, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(server_.port()),
                                     "--data", (dir_.path() / folder).string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // Runs a bot to its end; its report, or nothing (with the reason) when it failed.
  std::optional<BotReport> Run(const std::string& folder, std::vector<std::string> more = {}) {
    BotProcess bot(Args(folder, std::move(more)), dir_.path());
    const auto status = bot.Wait();
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function must return one.
    EXPECT_EQ(status, 0) << bot.Diagnostics();
    auto report = protocol::FromJson<BotReport>(bot.Output());
    EXPECT_TRUE(report) << bot.Output();
    if (status != 0) return std::nullopt;
    return report;
  }
  // The pointer leads into report.friends, so it is valid only while that report lives unchanged.
  static const BotFriend* Find(const BotReport& report, const std::string& name) {
    for (const BotFriend& f : report.friends) {
      if (f.displayName == name) return &f;
    }
    return nullptr;
  }

  hokm::testing::TempDir dir_;
  LiveServer server_;
};

TEST_F(BotRunTest, TheSameFolderSignsInToTheSameAccount) {
  auto first = Run("alice", {"--name", "Alice"});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->displayName, "Alice");
  EXPECT_EQ(first->userId.size(), 11u);
  EXPECT_EQ(first->coins, 10);
  EXPECT_TRUE(first->friends.empty());
  EXPECT_EQ(first->connects, 1);
  EXPECT_EQ(first->signIns, 1);
  // No --name this time: the name must come back with the account.
  auto second = Run("alice");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->userId, first->userId);
  EXPECT_EQ(second->displayName, "Alice");
  auto other = Run("bahram", {"--name", "Bahram"});
  ASSERT_TRUE(other);
  EXPECT_NE(other->userId, first->userId);
}

TEST_F(BotRunTest, TwoBotsBefriendEachOther) {
  ASSERT_TRUE(Run("alice", {"--name", "Alice"}));
  // Alice's process has ended by now, so the request stays unanswered and Bahram's list shows it
  // as pending.
  auto asked = Run("bahram", {"--name", "Bahram", "--friend", "Alice"});
  ASSERT_TRUE(asked);
  ASSERT_NE(Find(*asked, "Alice"), nullptr);
  EXPECT_TRUE(Find(*asked, "Alice")->pending);
  // Alice finds the request waiting at sign-in and accepts it.
  auto accepted = Run("alice");
  ASSERT_TRUE(accepted);
  ASSERT_NE(Find(*accepted, "Bahram"), nullptr);
  EXPECT_FALSE(Find(*accepted, "Bahram")->pending);
  EXPECT_EQ(Find(*accepted, "Bahram")->userId, asked->userId);
  // Checks the sender's side: Bahram's next run must see the acceptance made while he was away.
  auto friends = Run("bahram");
  ASSERT_TRUE(friends);
  ASSERT_NE(Find(*friends, "Alice"), nullptr);
  EXPECT_FALSE(Find(*friends, "Alice")->pending);
  EXPECT_EQ(Find(*friends, "Alice")->userId, accepted->userId);
  // Asking a player who is not there is a step without a good answer.
  BotProcess lost(Args("bahram", {"--friend", "Nobody"}), dir_.path());
  // Started directly because Run expects status 0. The empty search result marks the step failed,
  // which gives 1.
  EXPECT_EQ(lost.Wait(), 1);
}

TEST_F(BotRunTest, AServerRestartUnderAConnectedBotEndsSignedInAgain) {
  // The 10 seconds keep the bot connected after its steps are done, so that the restart falls
  // within its run.
  BotProcess bot(Args("nima", {"--name", "Nima", "--seconds", "10"}), dir_.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The server may be killed only after the first sign-in; otherwise the counts of 2 below would
  // not hold.
  while (bot.Diagnostics().find("logined ") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << bot.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  server_.Kill();
  // The bot knows only the address it was started with, so the server must come back on the same
  // port.
  server_.Start();
  ASSERT_EQ(bot.Wait(), 0) << bot.Diagnostics();
  auto report = protocol::FromJson<BotReport>(bot.Output());
  ASSERT_TRUE(report) << bot.Output();
  EXPECT_EQ(report->displayName, "Nima");
  EXPECT_EQ(report->connects, 2);
  EXPECT_EQ(report->signIns, 2);
}

TEST_F(BotRunTest, TwoBotsPlayQuickMatchesAgainstEachOther) {
  const std::vector<std::string> play = {"--play", "quick", "--matches", "2", "--speed", "10"};
  auto withName = [&](const std::string& name) {
    std::vector<std::string> more = {"--name", name};
    more.insert(more.end(), play.begin(), play.end());
    return more;
  };
  // Both processes must run at once to be matched with each other; Run would wait for the first to
  // end before starting the second.
  BotProcess a(Args("alice", withName("Alice")), dir_.path());
  BotProcess b(Args("bahram", withName("Bahram")), dir_.path());
  // Whole matches need more than the default 60 seconds, even at ten times the speed. The
  // diagnostics are cut to 4000 characters to keep a failure readable.
  ASSERT_EQ(a.Wait(600), 0) << a.Diagnostics().substr(0, 4000);
  ASSERT_EQ(b.Wait(600), 0) << b.Diagnostics().substr(0, 4000);
  auto ra = protocol::FromJson<BotReport>(a.Output());
  auto rb = protocol::FromJson<BotReport>(b.Output());
  ASSERT_TRUE(ra && rb) << a.Output() << b.Output();
  EXPECT_EQ(ra->matches, 2);
  EXPECT_EQ(rb->matches, 2);
  EXPECT_EQ(ra->divergences, 0);
  EXPECT_EQ(rb->divergences, 0);
  EXPECT_EQ(ra->wins, rb->losses);
  EXPECT_EQ(ra->losses, rb->wins);
  // A draw counts as neither a win nor a loss, so a sum of 2 also shows that both matches were
  // decided.
  EXPECT_EQ(ra->wins + ra->losses, 2);
  // Winner and loser both close the match with a prize request (0 coins for the loser).
  EXPECT_EQ(ra->prizeRequests, 2);
  EXPECT_EQ(rb->prizeRequests, 2);
}

}  // namespace
}  // namespace hokm::bot
