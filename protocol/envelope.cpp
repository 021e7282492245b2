/*
 * Sorts a received text into one of the two envelopes by looking at its keys before any field is
 * read, and parses the integer that some Packets carry.
 */
#include "protocol/envelope.h"

#include <charconv>

namespace hokm::protocol {

Envelope ReadEnvelope(std::string_view text) {
  JsonDocument& document = ThreadDocument();
  if (!document.Parse(text)) return {};
  const JsonView root = document.Root();
  if (root.type() != JsonView::Type::Object) return {};

  bool isPacket = false;
  auto findOpCode = [&isPacket](std::string_view key, JsonView) {
    isPacket = key == "OpCode";
    return !isPacket;  // stop at the first match
  };
  // The result is ignored: false here only means that the key was found and the walk stopped
  // early.
  root.ForEachMember(findOpCode);

  if (isPacket) {
    Packet packet;
    if (ReadRecord(root, packet)) return packet;
    return {};
  }
  PacketRT packet;
  if (ReadRecord(root, packet)) return packet;
  return {};
}

std::optional<int32_t> ReadDecimal(const Packet& packet) {
  const std::string& text = packet.Data;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over, as in "12a", and overflow, as in "2147483648", both fail; "-5" is accepted.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace hokm::protocol
