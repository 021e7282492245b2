#pragma once
// The two envelopes of the wire and how a received text is told apart.
//
//   Packet   requests, replies and server notices, identified by an OPCODES value;
//   PacketRT in-game messages of an online match, identified by an OPCODE value, relayed by
//            the server between the players of one room.
//
// A received text that is not a JSON object is dropped. An object with a key named exactly
// "OpCode" is a Packet; any other object is a PacketRT (whose code key is "OpCodes").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/game_codes.h"
#include "protocol/json_reader.h"
#include "protocol/json_writer.h"
#include "protocol/opcodes.h"
#include "protocol/schema.h"

namespace hokm::protocol {

struct Packet {
  OPCODES OpCode = OPCODES::None;
  int32_t Sender = 0;  // the client's connection id; the server always writes 0 and never reads it
  std::string Data;    // a record's JSON text, a decimal integer, a plain text or empty
  friend bool operator==(const Packet&, const Packet&) = default;
};
HOKM_RECORD(Packet, HOKM_FIELD(OpCode), HOKM_FIELD(Sender), HOKM_FIELD(Data));

struct PacketRT {
  OPCODE OpCodes = OPCODE::None;
  int32_t Sender = 0;         // the sender's peer id within its room
  int32_t targetPeerId = -1;  // one receiver, or -1 for every other player of the room
  std::string Data;           // the in-game payload
  std::string roomId;
  bool relible = false;  // the sender's choice of pipeline; the server relays with true
  friend bool operator==(const PacketRT&, const PacketRT&) = default;
};
HOKM_RECORD(PacketRT, HOKM_FIELD(OpCodes), HOKM_FIELD(Sender), HOKM_FIELD(targetPeerId),
            HOKM_FIELD(Data), HOKM_FIELD(roomId), HOKM_FIELD(relible));

// Nothing (the text is dropped), a Packet or a PacketRT.
using Envelope = std::variant<std::monostate, Packet, PacketRT>;

// Reads one received text. Never throws; anything that is not a readable envelope yields
// std::monostate.
Envelope ReadEnvelope(std::string_view text);

// The record in a Packet's Data; nullopt when Data is empty (no record) or cannot be read as T.
template <IsRecord T>
std::optional<T> ReadData(const Packet& packet) {
  return FromJson<T>(packet.Data);
}

// The decimal integer in a Packet's Data (error codes of replies 3, 6, 9, 12; "1"/"0" of
// reply 41); nullopt unless the whole text is one decimal 32-bit integer.
std::optional<int32_t> ReadDecimal(const Packet& packet);

// A Packet carrying `record` as its Data (Sender 0, as the server writes it).
template <IsRecord T>
Packet MakePacket(OPCODES code, const T& record) {
  return Packet{code, 0, ToJson(record)};
}

// A Packet whose Data is plain text (a decimal error code, "1"/"0", or empty).
inline Packet MakePacket(OPCODES code, std::string data = {}) {
  return Packet{code, 0, std::move(data)};
}

}  // namespace hokm::protocol
