#pragma once
// The code table of the PacketRT envelope: in-game messages that the server relays between the
// players of one room. It interprets only I_AM_READY (and answers with STARTGAME).
#include <cstdint>
#include <span>
#include <string_view>

namespace hokm::protocol {

enum class OPCODE : int32_t {
  None = 0,
  CHAT = 1,
  INIT_VALS = 20,
  STARTGAME = 100,
  SEND_TIME = 101,
  CLOCK_SYNC = 102,
  I_AM = 103,
  RESHUFFLE = 104,
  HOKM = 105,
  HOKM_INIT = 106,
  AI = 107,
  ME = 108,
  TIMER = 109,
  I_AM_READY = 110,
  GAME_END = 200,
};

struct GameCodeInfo {
  OPCODE code;
  std::string_view name;
};

// Every assigned in-game code, in ascending order.
std::span<const GameCodeInfo> AllGameCodes();
// The code's name; empty for an unassigned value (which is still relayed unchanged).
std::string_view Name(OPCODE code);

}  // namespace hokm::protocol
