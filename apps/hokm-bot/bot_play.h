#pragma once
// The bot's online matches: it searches, plays each match through the real server with the
// computer player choosing seat 0's trump and cards at once, leaves the room and searches
// again until it has played the matches asked for.
#include <functional>

#include "apps/hokm-bot/bot.h"

namespace hokm::bot {

// Runs frames until `done` holds (true) or `seconds` of real time have passed (false).
using PumpFn = std::function<bool(const std::function<bool()>& done, double seconds)>;

// Plays with the signed-in hub; counts into `report`. True when every match was played and
// each prize request was answered.
bool PlayMatches(const BotOptions& options, client::Core& core, client::ClientBehaviourScript& net,
                 client::CoreView& view, Scheduler& scheduler, const PumpFn& pump,
                 BotReport& report);

}  // namespace hokm::bot
