// hokm-bot refuses bad arguments with status 2 before it touches the network.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/hokm-bot/tests/bot_process.h"
#include "testing/temp_dir.h"

namespace hokm::bot {
namespace {

// The first two cases each lack a required option; the others give both and break one rule. The
// name " Bob " has five characters but only three once trimmed, one short of the minimum.
TEST(BotArgumentsTest, BadArgumentsEndWithStatusTwo) {
  hokm::testing::TempDir dir;
  const std::string data = (dir.path() / "bot").string();
  // A plain file, used below where --data needs a folder.
  std::ofstream(dir.path() / "file") << "x";
  const std::vector<std::vector<std::string>> cases = {
      {"--data", data},
      {"--server", "127.0.0.1:11500"},
      {"--server", "127.0.0.1", "--data", data},
      {"--server", "game.example:11500", "--data", data},
      {"--server", "127.0.0.1:0", "--data", data},
      {"--server", "127.0.0.1:11500", "--data", data, "--seconds", "-1"},
      {"--server", "127.0.0.1:11500", "--data", data, "--seconds", "soon"},
      {"--server", "127.0.0.1:11500", "--data", data, "--colour", "red"},
      {"--server", "127.0.0.1:11500", "--data", (dir.path() / "file").string()},
      {"--server", "127.0.0.1:11500", "--data", data, "--name", " Bob "},
      {"--server", "127.0.0.1:11500", "--data", data, "--play", "league7"},
      {"--server", "127.0.0.1:11500", "--data", data, "--play", "friend:"},
      {"--server", "127.0.0.1:11500", "--data", data, "--play", "quick", "--matches", "0"},
  };
  for (const auto& args : cases) {
    testing::BotProcess bot(args, dir.path());
    EXPECT_EQ(bot.Wait(), 2) << ::testing::PrintToString(args);
    // Standard output is reserved for the report, so a refused start must leave it empty and
    // explain itself in the diagnostics.
    EXPECT_EQ(bot.Output(), "") << ::testing::PrintToString(args);
    EXPECT_FALSE(bot.Diagnostics().empty());
  }
  // The bot keeps its preferences here, so a missing file shows that no case got as far as running
  // with this folder.
  EXPECT_FALSE(std::filesystem::exists(data + "/prefs.json"));
}

}  // namespace
}  // namespace hokm::bot
