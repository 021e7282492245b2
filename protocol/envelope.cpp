#include "protocol/envelope.h"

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

}  // namespace hokm::protocol
