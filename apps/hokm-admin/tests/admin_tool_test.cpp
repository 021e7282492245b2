// hokm-admin end to end: the real program run as a child process against a real server (in this
// process, pumped while the tool runs), every command and its failures.
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "server/tests/admin_fixture.h"
#include "testing/child_process.h"
#include "testing/free_port.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace hokm::server::testing {
namespace {

using protocol::OPCODES;

// What one run left behind; code stays -1 when the tool could not be started or did not exit by
// itself.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

class AdminToolTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // Each test calls StartServer after this, so the server starts with a known shutdown password.
    config_.secrets.shutdownPassword = "stop-now";
  }

  // Runs hokm-admin with `args` against the server, pumping the server until it exits.
  ToolRun Tool(std::vector<std::string> args, std::map<std::string, std::string> env = {},
               const std::string& input = "", bool toServer = true) {
    // Only an absent entry gets the default. A test that passes an empty value keeps it, which
    // makes the tool ask for the password.
    if (!env.count("HOKM_ADMIN_PASSWORD")) env["HOKM_ADMIN_PASSWORD"] = kInitialAdminPassword;
    // The run number gives each run its own input, output and error files.
    const std::string base = (dir_.path() / ("run" + std::to_string(++runs_))).string();
    std::ofstream(base + ".in") << input;
    // The short timeout bounds the runs that end in silence, such as a successful shutdown.
    std::vector<std::string> all = {HOKM_ADMIN_BINARY, "--timeout", "2"};
    if (toServer) {
      all.push_back("--server");
      all.push_back("127.0.0.1:" + std::to_string(server_->port()));
    }
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
      // HOKM_ variables of the surrounding environment are left out so that only those given in
      // env reach the tool.
      if (std::string(*e).rfind("HOKM_", 0) != 0) vars.emplace_back(*e);
    }
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    const pid_t pid = hokm::testing::SpawnChild(
        std::move(all), {.in = base + ".in", .out = base + ".out", .err = base + ".err"},
        std::move(vars));
    ToolRun run;
    if (pid < 0) return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The server runs in this process, so a blocking wait would leave the tool without replies.
    // Polling with WNOHANG lets PumpOnce serve it between checks.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      // A tool still running after 60 seconds is killed; the loop goes on until waitpid collects
      // it, and the code becomes -1.
      if (std::chrono::steady_clock::now() > deadline) ::kill(pid, SIGKILL);
      PumpOnce();
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = hokm::testing::ReadWholeFile(base + ".out");
    run.err = hokm::testing::ReadWholeFile(base + ".err");
    return run;
  }

  int runs_ = 0;
};

TEST_P(AdminToolTest, SettingsAreShownChangedAndLoaded) {
  StartServer();
  EXPECT_EQ(Tool({"login"}).code, 0);
  const ToolRun table = Tool({"settings", "get"});
  EXPECT_EQ(table.code, 0);
  // The newline before the name and the space after it match a whole name at the start of a row.
  const size_t row = table.out.find("\nleaguename6 ");
  ASSERT_NE(row, std::string::npos) << table.out;
  // Compares the last 8 bytes of the row: a space, three letters of two bytes each in UTF-8, and
  // the digit.
  EXPECT_EQ(table.out.substr(table.out.find('\n', row + 1) - 8, 8), " تست2") << table.out;

  ToolRun set = Tool({"settings", "set", "leaguename1=Gold League", "spinhours=5"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(StoredSettings().leaguename1, "Gold League");
  EXPECT_EQ(StoredSettings().spinhours, 5);
  // Saving sends the whole document back, so this checks that the stored password still has its
  // hashed form afterwards.
  EXPECT_EQ(StoredSettings().adminPass.rfind("$MYHASH$V1$10000$", 0), 0u);

  // Code 1 marks a refusal by the server, code 2 one by the tool itself. SpinPrizes is a text the
  // tool accepts as it stands, so its reason comes from the server.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string errHas;
  } refused[] = {
      {{"settings", "set", "SpinPrizes=1_2"}, 1, "refused: SpinPrizes"},
      {{"settings", "set", "nosuchkey=1"}, 2, "unknown setting"},
      {{"settings", "set", "spinhours=many"}, 2, "whole number"},
      {{"settings", "set", "adminPass=x"}, 2, "passwd"},
  };
  for (const auto& c : refused) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
  }

  const ToolRun json = Tool({"--json", "settings", "get"});
  ASSERT_EQ(json.code, 0);
  auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["leaguename1"], "Gold League");
  // The file is the printed document with two values changed, so loading it also covers the keys
  // SettingsLoad skips and those that stay the same.
  document["leaguename2"] = "نقره";
  document["videoCount"] = 9;
  const std::string file = (dir_.path() / "settings.json").string();
  std::ofstream(file) << document.dump();
  EXPECT_EQ(Tool({"settings", "load", file}).code, 0);
  EXPECT_EQ(StoredSettings().leaguename2, "نقره");
  EXPECT_EQ(StoredSettings().videoCount, 9);
  EXPECT_EQ(StoredSettings().leaguename1, "Gold League");
}

TEST_P(AdminToolTest, AccountsAndMessagesAreRunFromTheTool) {
  StartServer();
  TestClient& player = Connect();
  protocol::User_Data account = DeviceLogin(player, "tool-player");
  protocol::Model_Users stored = StoredAccount(account.userId);
  // The name is set in the store directly and in the local copy, which the search by name uses
  // below.
  stored.displayName = account.displayName = "بازیکن";
  StoreAccount(stored);

  const ToolRun found = Tool({"user", "find", "--id", account.userId});
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_NE(found.out.find("userId"), std::string::npos);
  EXPECT_NE(found.out.find(account.userId), std::string::npos);
  const ToolRun byName = Tool({"--json", "user", "find", "--name", account.displayName});
  ASSERT_EQ(byName.code, 0) << byName.err;
  EXPECT_EQ(nlohmann::json::parse(byName.out)["userId"], account.userId);
  const ToolRun missing = Tool({"user", "find", "--id", "nobody"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no such account"), std::string::npos);

  EXPECT_EQ(Tool({"user", "coins", account.userId, "500"}).code, 0);
  EXPECT_EQ(StoredAccount(account.userId).coincount, 500);
  // Refused by the tool's own argument check, so the balance stays at 500.
  EXPECT_EQ(Tool({"user", "coins", account.userId, "-5"}).code, 2);
  EXPECT_EQ(Tool({"user", "block", account.userId}).code, 0);
  EXPECT_EQ(StoredAccount(account.userId).blocked, 1);
  EXPECT_EQ(Tool({"user", "unblock", account.userId}).code, 0);
  EXPECT_EQ(StoredAccount(account.userId).blocked, 0);

  EXPECT_EQ(
      Tool({"sms", "send", "--to", account.userId, "--title", "سلام", "--body", "hi", "--notify"})
          .code,
      0);
  // The player is still connected, so the message arrives on that connection at once.
  auto live = Await(player, OPCODES::Message);
  ASSERT_TRUE(live);
  EXPECT_EQ(Decode<protocol::Model_Message>(*live).title, "سلام");
  EXPECT_EQ(Tool({"sms", "send", "--all", "--title", "News", "--body", "Tonight"}).code, 0);
  EXPECT_EQ(Tool({"sms", "send", "--title", "x", "--body", "y"}).code, 2);
  const ToolRun list = Tool({"--json", "sms", "list"});
  ASSERT_EQ(list.code, 0) << list.err;
  auto items = nlohmann::json::parse(list.out)["Items"];
  // Only the message to everybody is listed; the one sent to a single account is not.
  ASSERT_EQ(items.size(), 1u);
  const std::string id = items[0]["id"];
  const ToolRun table = Tool({"sms", "list"});
  // Two spaces are the exact padding after the longest entry of the first column, here the id
  // rather than the heading.
  EXPECT_NE(table.out.find(id + "  News | Tonight"), std::string::npos) << table.out;
  EXPECT_EQ(Tool({"sms", "delete", id}).code, 0);
  EXPECT_EQ(server_->db().Count("Messages", store::Filter::All()).value, 0);
}

TEST_P(AdminToolTest, PasswordsShutdownAndSilence) {
  StartServer();
  // The two input lines answer the two prompts for the new password; the current one comes from
  // the environment.
  const ToolRun mismatch = Tool({"passwd"}, {}, "one-pass\nother-pass\n");
  EXPECT_EQ(mismatch.code, 2);
  // Two empty lines match each other, so this run gets past the comparison and fails on emptiness.
  EXPECT_EQ(Tool({"passwd"}, {}, "\n\n").code, 2);
  const ToolRun changed = Tool({"passwd"}, {}, "second-pass\nsecond-pass\n");
  EXPECT_EQ(changed.code, 0) << changed.err;
  // Tool still supplies the initial password, which is now the old one. The two commands cover a
  // direct Login and one made through Ask; neither may add the no-answer text to the refusal.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"login"}, std::vector<std::string>{"sms", "list"}}) {
    const ToolRun old = Tool(command);
    EXPECT_EQ(old.code, 1) << old.err;
    EXPECT_NE(old.err.find("sign-in refused"), std::string::npos) << old.err;
    EXPECT_EQ(old.err.find("no answer"), std::string::npos) << old.err;
  }
  // The sign-ins refused above count as failed attempts, so the next one has to wait before the
  // right password is accepted.
  WaitOutBackOff();
  EXPECT_EQ(Tool({"login"}, {{"HOKM_ADMIN_PASSWORD", "second-pass"}}).code, 0);
  // Without the variable, the password is asked for (here read from standard input).
  EXPECT_EQ(Tool({"login"}, {{"HOKM_ADMIN_PASSWORD", ""}}, "second-pass\n").code, 0);

  // The server stays silent about the wrong password, so the code 1 comes from the answered
  // keep-alive.
  const ToolRun wrongStop = Tool({"shutdown"}, {{"HOKM_SHUTDOWN_PASSWORD", "nope"}});
  EXPECT_EQ(wrongStop.code, 1);
  EXPECT_FALSE(server_->downServer());
  EXPECT_EQ(Tool({"shutdown"}, {{"HOKM_SHUTDOWN_PASSWORD", "stop-now"}}).code, 0);
  EXPECT_TRUE(server_->downServer());

  // With toServer false the test names its own address, a free port where no server answers, so
  // the run ends in Connect before any sign-in.
  const ToolRun silent = Tool(
      {"--server", "127.0.0.1:" + std::to_string(hokm::testing::FreeLoopbackPort()), "sms", "list"},
      {}, "", /*toServer=*/false);
  EXPECT_EQ(silent.code, 3);
  EXPECT_NE(silent.err.find("no answer: wrong password or server down"), std::string::npos)
      << silent.err;
}

INSTANTIATE_TEST_SUITE_P(Embedded, AdminToolTest, ::testing::Values(Backend::kSqlite), BackendName);

}  // namespace
}  // namespace hokm::server::testing
