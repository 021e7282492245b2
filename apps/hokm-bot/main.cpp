// hokm-bot: the client's logic without a window, for tests, load and soak runs.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "apps/hokm-bot/bot.h"
#include "client/client_config.h"
#include "client/text_lists.h"
#include "platform/runtime/log.h"

// Arguments are checked in full before RunBot, so status 2 means that no connection was tried. The
// data folder is created only after the other checks have passed.
int main(int argc, char** argv) {
  hokm::bot::BotOptions options;
  CLI::App app(
      "Signs in by device as the game client does, registers NAME when the account has none, "
      "asks the player named by --friend for friendship, accepts the requests it receives, reads "
      "the clock, plays --matches online matches of the --play kind, stays connected for --seconds "
      "(0: until those steps are done) and prints one JSON object. Exit status 0 when every step got its reply, 1 otherwise, 2 for bad "
      "arguments.",
      "hokm-bot");
  app.add_option("--server", options.server, "HOST:PORT of the game server")->required();
  app.add_option("--data", options.dataDir, "folder of the bot's preferences and device id")
      ->required();
  app.add_option("--name", options.name, "display name to register when the account has none");
  app.add_option("--friend", options.friendName, "display name of the player to befriend");
  app.add_option("--seconds", options.seconds, "how long to stay connected")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--play", options.play,
                 "play online matches: quick, league1..league6 or friend:NAME");
  app.add_option("--matches", options.matches, "how many online matches to play")
      ->check(CLI::PositiveNumber);
  app.add_option("--speed", options.speed, "game time runs this many times faster")
      ->check(CLI::Range(0.1, 100.0));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // Must stay ahead of the ParseError handler: CallForHelp derives from it, and asking for help
    // would otherwise end with status 2.
    return app.exit(help);
  } catch (const CLI::ParseError& failure) {
    // exit prints the message; its own return code is dropped in favour of 2.
    app.exit(failure);
    return 2;
  }
  // Both results are thrown away; the call only validates, and PlayMatches parses the value again.
  int code = 0;
  std::string friendName;
  if (!options.play.empty() && !hokm::bot::ParsePlay(options.play, code, friendName)) {
    std::fprintf(stderr, "hokm-bot: --play \"%s\" is no match kind\n", options.play.c_str());
    return 2;
  }
  if (!hokm::client::ParseHostPort(options.server)) {
    std::fprintf(stderr, "hokm-bot: --server \"%s\" is not HOST:PORT\n", options.server.c_str());
    return 2;
  }
  // The client refuses a shorter first name before asking the server.
  if (!options.name.empty() && hokm::client::CharacterCount(hokm::client::Trim(options.name)) < 4) {
    // Blanks at the ends do not count, but an absent --name passes and leaves an unnamed account
    // as it is.
    std::fprintf(stderr, "hokm-bot: --name \"%s\" is shorter than 4 characters\n",
                 options.name.c_str());
    return 2;
  }
  std::error_code error;
  // The error_code overload reports a failure instead of throwing, so a bad folder ends with
  // status 2 like the other arguments. The is_directory test covers a path that exists but is
  // something else.
  std::filesystem::create_directories(options.dataDir, error);
  if (error || !std::filesystem::is_directory(options.dataDir)) {
    std::fprintf(stderr, "hokm-bot: --data \"%s\" is no folder\n", options.dataDir.c_str());
    return 2;
  }
  // Diagnostics go to standard error, so standard output is the report alone.
  hokm::SetLogSink([](std::string_view line) {
    // Written by length, because a string_view need not end in a null character.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  });
  hokm::bot::BotReport report;
  const bool ok = hokm::bot::RunBot(options, report);
  // Printed after a failed run too, so a caller must read the exit status to know whether the
  // steps succeeded.
  std::printf("%s\n", hokm::bot::ToJson(report).c_str());
  return ok ? 0 : 1;
}
