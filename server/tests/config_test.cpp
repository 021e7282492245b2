/*
 * Checks how server settings are layered from built-in defaults, a config file, environment
 * variables and command-line options, and what is reported when one is bad. The fixture writes
 * config files into a temporary folder and hands ResolveConfig a lookup over a plain map, so the
 * variables it looks up there come from the test, not the process. Tests fill CommandLineOptions
 * by hand, resolve, then read the ServerConfig or the error text. Parsing of argv is tested apart,
 * without file or map.
 */
#include "server/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "server/command_line.h"
#include "testing/temp_dir.h"

namespace hokm::server {
namespace {

class ConfigTest : public ::testing::Test {
 protected:
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = (dir_.path() / name).string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Opening truncates, which lets a test reuse one file name.
    std::ofstream(path) << text;
    return path;
  }
  EnvLookup Env() {
    // Captures the fixture and reads env_ at the time of the call, so the lookup must not outlive
    // the test. An absent name gives nullopt, while a variable set to "" gives an empty string.
    return [this](const char* name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
  }
  bool Resolve(const CommandLineOptions& cli, ServerConfig& out, std::string& error) {
    return ResolveConfig(cli, Env(), out, error);
  }

  hokm::testing::TempDir dir_;
  std::map<std::string, std::string> env_;
};

TEST_F(ConfigTest, DefaultsServeOn11500FromTheEmbeddedStore) {
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(Resolve({}, config, error)) << error;
  EXPECT_EQ(config.settings.serverPort, 11500);
  EXPECT_EQ(config.storeUri, "sqlite:hokm-data/hokm.db");
  EXPECT_EQ(config.sync, SyncMode::kNormal);
  EXPECT_TRUE(config.secrets.shutdownPassword.empty());
  EXPECT_TRUE(config.secrets.adminPassword.empty());
}

TEST_F(ConfigTest, CommandLineBeatsEnvironmentBeatsFileBeatsDefaults) {
  const std::string toml = WriteFile("server.toml",
                                     "serverPort = 1111\n"
                                     "databaseName = \"fromfile\"\n"
                                     "gameVersion = 9\n"
                                     "isLive = true\n"
                                     "serverPort_Live = 2222\n"
                                     "sync = \"full\"\n"
                                     "HOKM_SHUTDOWN_PASSWORD = \"file-secret\"\n"
                                     "HOKM_ADMIN_PASSWORD = \"file-admin\"\n"
                                     "pushUrl = \"https://push.example/send\"\n"
                                     "HOKM_PUSH_SERVER_KEY = \"file-key\"\n");
  CommandLineOptions cli;
  cli.configFile = toml;
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(Resolve(cli, config, error)) << error;
  EXPECT_EQ(config.settings.serverPort, 1111);  // the live port does not move the bind port
  EXPECT_EQ(config.settings.gameVersion, 9);
  EXPECT_EQ(config.sync, SyncMode::kFull);
  EXPECT_EQ(config.secrets.shutdownPassword, "file-secret");
  EXPECT_EQ(config.pushUrl, "https://push.example/send");
  EXPECT_EQ(config.secrets.pushServerKey, "file-key");
  // Set nowhere in the file, so the default shows through beside a pushUrl that the file does set.
  EXPECT_EQ(config.pushTimeoutMs, 5000);

  // Layers are merged setting by setting: HOKM_ADMIN_PASSWORD is left out here, so the file's
  // value must survive next to the overridden shutdown password.
  env_ = {{"HOKM_PORT", "3333"},
          {"HOKM_SHUTDOWN_PASSWORD", "env-secret"},
          {"HOKM_SYNC", "normal"},
          {"HOKM_PUSH_URL", "http://127.0.0.1:8080/fcm/send"},
          {"HOKM_PUSH_TIMEOUT_MS", "750"}};
  ASSERT_TRUE(Resolve(cli, config, error)) << error;
  EXPECT_EQ(config.settings.serverPort, 3333);
  EXPECT_EQ(config.secrets.shutdownPassword, "env-secret");
  EXPECT_EQ(config.secrets.adminPassword, "file-admin");
  EXPECT_EQ(config.sync, SyncMode::kNormal);
  EXPECT_EQ(config.pushUrl, "http://127.0.0.1:8080/fcm/send");
  EXPECT_EQ(config.pushTimeoutMs, 750);

  // The port has now gone 1111, 3333, 4444. "full" can only come from the command line, because
  // the environment still says "normal"; databaseName is named by the file alone and outlasts all
  // three steps.
  cli.port = 4444;
  cli.sync = "full";
  ASSERT_TRUE(Resolve(cli, config, error)) << error;
  EXPECT_EQ(config.settings.serverPort, 4444);
  EXPECT_EQ(config.sync, SyncMode::kFull);
  EXPECT_EQ(config.settings.databaseName, "fromfile");
}

TEST_F(ConfigTest, JsonFileAndMongoStore) {
  const std::string json =
      WriteFile("server.json",
                R"({"mongoURI": "mongodb://user:pw@db.example:27017", "databaseName": "live"})");
  CommandLineOptions cli;
  cli.configFile = json;
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(Resolve(cli, config, error)) << error;
  EXPECT_EQ(config.storeUri, "mongodb://user:pw@db.example:27017");
  EXPECT_EQ(config.settings.databaseName, "live");
  EXPECT_EQ(config.storeWorkers, 4);
  EXPECT_EQ(config.storeTimeoutMs, 5000);
  const std::string line = DescribeForLog(config);
  // The password must not appear anywhere in the log text, while the host stays readable: user:pw
  // is replaced as a whole by ***.
  EXPECT_EQ(line.find("pw"), std::string::npos) << line;
  EXPECT_NE(line.find("mongodb://***@db.example:27017"), std::string::npos) << line;

  env_ = {{"HOKM_STORE_WORKERS", "8"}};
  cli.storeTimeoutMs = 250;
  ASSERT_TRUE(Resolve(cli, config, error)) << error;
  EXPECT_EQ(config.storeWorkers, 8);
  EXPECT_EQ(config.storeTimeoutMs, 250);
  // Below the lower limit of 100 ms. The error names the setting by its command-line spelling,
  // whereas a bad variable is reported by the variable's name.
  cli.storeTimeoutMs = 50;
  EXPECT_FALSE(Resolve(cli, config, error));
  EXPECT_NE(error.find("--store-timeout-ms"), std::string::npos) << error;
  // Left at 50, the option would make the next Resolve fail as well.
  cli.storeTimeoutMs.reset();

  cli.storeUri = "sqlite:/tmp/x.db";  // the command line wins over the file's mongoURI
  ASSERT_TRUE(Resolve(cli, config, error)) << error;
  EXPECT_EQ(config.storeUri, "sqlite:/tmp/x.db");
}

TEST_F(ConfigTest, BadInputIsReportedClearly) {
  struct Case {
    std::string file;
    // A fragment looked for inside the error, not the whole message.
    std::string expected;
  } cases[] = {
      {"serverPort = \"x\"\n", "wrong type"},
      {"serverPort = 70000\n", "between 0 and 65535"},
      {"sevrerPort = 1\n", "unknown setting \"sevrerPort\""},
      {"sync = \"sometimes\"\n", "normal"},
      {"store = \"ftp://x\"\n", "sqlite:PATH"},
      {"serverPort = = 1\n", "line 1"},
      {"{\"serverPort\": }", "not a JSON object"},
      {"storeWorkers = 0\n", "from 1 to 64"},
      {"storeTimeoutMs = \"5s\"\n", "from 100 to 600000"},
      {"pushUrl = \"ftp://push\"\n", "http:// or https://"},
      {"pushTimeoutMs = 10\n", "from 100 to 60000"},
  };
  for (const Case& c : cases) {
    CommandLineOptions cli;
    // The cases share one file name, so the format has to be told from the text: the one opening
    // with a brace gets the JSON message.
    cli.configFile = WriteFile("bad.conf", c.file);
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(Resolve(cli, config, error)) << c.file;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << " -> " << error;
  }
  // A config file that was asked for but does not exist is an error; the defaults do not step in.
  CommandLineOptions missing;
  missing.configFile = (dir_.path() / "absent.toml").string();
  ServerConfig config;
  std::string error;
  EXPECT_FALSE(Resolve(missing, config, error));
  env_ = {{"HOKM_PORT", "eleven"}};
  EXPECT_FALSE(Resolve({}, config, error));
  env_ = {{"HOKM_STORE_WORKERS", "many"}};
  EXPECT_FALSE(Resolve({}, config, error));
  EXPECT_NE(error.find("HOKM_STORE_WORKERS"), std::string::npos) << error;
  // With a MongoDB store an empty database name is refused, here empty in both the environment and
  // the options.
  env_ = {{"HOKM_STORE", "mongodb://127.0.0.1"}, {"HOKM_DATABASE", ""}};
  CommandLineOptions noDatabase;
  noDatabase.databaseName = "";
  EXPECT_FALSE(Resolve(noDatabase, config, error));
  EXPECT_NE(error.find("--database"), std::string::npos);
}

TEST_F(ConfigTest, CommandLineParsing) {
  int exitCode = -1;
  const char* args[] = {"hokm-server", "--port", "12000", "--store",
                        "sqlite:a.db", "--sync", "full"};
  auto options = ParseCommandLine(7, args, exitCode);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->port, 12000);
  EXPECT_EQ(options->storeUri, "sqlite:a.db");
  EXPECT_EQ(options->sync, "full");
  // An option that was not given stays unset rather than taking a default.
  EXPECT_FALSE(options->configFile);

  ::testing::internal::CaptureStderr();
  const char* bad[] = {"hokm-server", "--sync", "sometimes"};
  // A bad value and --help both return no options; the exit code tells them apart, non-zero here
  // and 0 for help. Capturing the streams keeps their text out of the test output.
  EXPECT_FALSE(ParseCommandLine(3, bad, exitCode));
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(exitCode, 0);

  ::testing::internal::CaptureStdout();
  const char* help[] = {"hokm-server", "--help"};
  EXPECT_FALSE(ParseCommandLine(2, help, exitCode));
  const std::string text = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, 0);
  for (const char* word :
       {"--config", "--port", "--store", "--database", "--sync", "--store-workers",
        "--store-timeout-ms", "HOKM_SHUTDOWN_PASSWORD", "HOKM_ADMIN_PASSWORD", "mongodb://"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace hokm::server
