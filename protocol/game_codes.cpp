/*
 * Pairs in-game codes with their names in one constant table, which is handed out whole or
 * searched by code.
 */
#include "protocol/game_codes.h"

namespace hokm::protocol {
namespace {

using enum OPCODE;
// A code added to OPCODE needs a row here, in ascending place, or Name returns an empty view for
// it.
constexpr GameCodeInfo kTable[] = {
    {None, "None"},
    {CHAT, "CHAT"},
    {INIT_VALS, "INIT_VALS"},
    {STARTGAME, "STARTGAME"},
    {SEND_TIME, "SEND_TIME"},
    {CLOCK_SYNC, "CLOCK_SYNC"},
    {I_AM, "I_AM"},
    {RESHUFFLE, "RESHUFFLE"},
    {HOKM, "HOKM"},
    {HOKM_INIT, "HOKM_INIT"},
    {AI, "AI"},
    {ME, "ME"},
    {TIMER, "TIMER"},
    {I_AM_READY, "I_AM_READY"},
    {GAME_END, "GAME_END"},
};

}  // namespace

std::span<const GameCodeInfo> AllGameCodes() {
  return kTable;
}

std::string_view Name(OPCODE code) {
  for (const GameCodeInfo& info : kTable) {
    if (info.code == code) return info.name;
  }
  return {};
}

}  // namespace hokm::protocol
