#pragma once
// Small pieces every request handler uses.
#include <optional>
#include <string>

#include "protocol/envelope.h"
#include "protocol/records/account.h"
#include "server/outbox.h"

namespace hokm::server {

// The arguments record carried in a request's scriptData. The empty text stands for a record
// with its defaults; a text that is not a ScriptData gives nothing (the request is dropped).
inline std::optional<protocol::ScriptData> ReadScript(const std::string& text) {
  if (text.empty()) return protocol::ScriptData{};
  return protocol::FromJson<protocol::ScriptData>(text);
}

// The arguments of a request whose record is a Model_Users; nothing when either layer cannot be
// read.
inline std::optional<protocol::ScriptData> ReadArguments(const protocol::Packet& packet) {
  auto record = protocol::ReadData<protocol::Model_Users>(packet);
  if (!record) return std::nullopt;
  return ReadScript(record->scriptData);
}

template <protocol::IsRecord T>
void Reply(Outbox& outbox, int connection, protocol::OPCODES code, const T& record) {
  outbox.Send(connection, protocol::MakePacket(code, record));
}

inline void Reply(Outbox& outbox, int connection, protocol::OPCODES code, std::string text = {}) {
  outbox.Send(connection, protocol::MakePacket(code, std::move(text)));
}

inline void ReplyCode(Outbox& outbox, int connection, protocol::OPCODES code, int32_t error) {
  Reply(outbox, connection, code, std::to_string(error));
}

}  // namespace hokm::server
