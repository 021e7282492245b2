#include "server/dispatcher.h"

#include <exception>

#include "platform/runtime/log.h"

namespace hokm::server::detail {
// Just the account id of a request record; every record that names its requester has it.
struct RequesterId {
  std::string userId;
};
}  // namespace hokm::server::detail

namespace hokm::protocol {
HOKM_RECORD(server::detail::RequesterId, HOKM_FIELD(userId));
}  // namespace hokm::protocol

namespace hokm::server {

using protocol::OPCODES;

namespace {

size_t Slot(OPCODES code) {
  return static_cast<size_t>(static_cast<int32_t>(code));
}

}  // namespace

bool Dispatcher::NamesRequester(OPCODES code) {
  switch (code) {
    case OPCODES::Change_Displayname:
    case OPCODES::Friend_Request:
    case OPCODES::Friend_List:
    case OPCODES::Friend_Acsept:
    case OPCODES::Friend_Decline:
    case OPCODES::Add_Leader_Score:
    case OPCODES::Match_Making:
    case OPCODES::Friend_Decline_Game:
    case OPCODES::Cancel_MatchMaking:
    case OPCODES::Friend_Match_Request:
      return true;
    default:
      return false;
  }
}

void Dispatcher::Register(OPCODES code, PacketHandler handler) {
  if (Slot(code) < kCodeCount && protocol::IsRequest(code))
    handlers_[Slot(code)] = std::move(handler);
}

bool Dispatcher::HasHandler(OPCODES code) const {
  return Slot(code) < kCodeCount && handlers_[Slot(code)] != nullptr;
}

void Dispatcher::Dispatch(std::string_view text, int connection) const {
  protocol::Envelope envelope = protocol::ReadEnvelope(text);
  if (auto* realtime = std::get_if<protocol::PacketRT>(&envelope)) {
    if (relay_) relay_(*realtime, connection);
    return;
  }
  auto* packet = std::get_if<protocol::Packet>(&envelope);
  if (packet == nullptr || !protocol::IsRequest(packet->OpCode) || !HasHandler(packet->OpCode)) {
    return;
  }
  if (NamesRequester(packet->OpCode)) {
    auto requester = protocol::ReadData<detail::RequesterId>(*packet);
    if (!requester || !senderCheck_ || !senderCheck_(connection, requester->userId)) return;
  }
  Call(*packet, connection);
}

void Dispatcher::Call(const protocol::Packet& packet, int connection) const {
  // A failing handler abandons its own request only; the loop goes on with the next event.
  try {
    handlers_[Slot(packet.OpCode)](packet, connection);
  } catch (const std::exception& failure) {
    Log("Request " + std::to_string(static_cast<int32_t>(packet.OpCode)) +
        " abandoned: " + failure.what());
  } catch (...) {
    Log("Request " + std::to_string(static_cast<int32_t>(packet.OpCode)) + " abandoned");
  }
}

}  // namespace hokm::server
