#pragma once
// The bot: the real client logic without a window. It signs in by device on every connect as
// the client does, registers its name when the account has none, asks the named player for
// friendship, accepts the requests it receives, reads the clock, and at the end reads its
// friend list for the report.
#include <optional>
#include <string>

#include "client/core.h"
#include "client/recording_view.h"
#include "protocol/schema.h"

namespace hokm::bot {

struct BotOptions {
  std::string server;  // HOST:PORT
  std::string dataDir;
  std::string name;
  std::string friendName;
  double seconds = 0;  // 0: until the steps are done
  // Online matches: "quick", "league1".."league6" or "friend:NAME"; empty: none.
  std::string play;
  int matches = 1;
  double speed = 1;  // game time runs this many times faster than real time
};

// The match code and friend's display name of a --play value; false when it names none.
bool ParsePlay(const std::string& play, int& code, std::string& friendName);

struct BotFriend {
  std::string userId;
  std::string displayName;
  bool pending = false;
};

struct BotReport {
  std::string userId;
  std::string displayName;
  int32_t coins = 0;
  std::vector<BotFriend> friends;
  int32_t connects = 0;
  int32_t signIns = 0;
  int32_t matches = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t divergences = 0;
  int32_t prizeRequests = 0;
};

}  // namespace hokm::bot

namespace hokm::protocol {
HOKM_RECORD(bot::BotFriend, HOKM_FIELD(userId), HOKM_FIELD(displayName), HOKM_FIELD(pending));
HOKM_RECORD(bot::BotReport, HOKM_FIELD(userId), HOKM_FIELD(displayName), HOKM_FIELD(coins),
            HOKM_FIELD(friends), HOKM_FIELD(connects), HOKM_FIELD(signIns), HOKM_FIELD(matches),
            HOKM_FIELD(wins), HOKM_FIELD(losses), HOKM_FIELD(divergences),
            HOKM_FIELD(prizeRequests));
}  // namespace hokm::protocol

namespace hokm::bot {

// The report as one JSON object.
std::string ToJson(const BotReport& report);

// Runs the bot; true when every step got its reply. `report` is filled either way.
bool RunBot(const BotOptions& options, BotReport& report);

}  // namespace hokm::bot
