#pragma once
// Turns one received text into a call of the handler registered for its code. Handlers are
// registered by the components that own them (accounts, friends, leaderboards, rooms,
// administration); a code without a handler, a code that is not a request, or a text that is
// not a readable envelope is dropped without reply.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/envelope.h"

namespace hokm::server {

using PacketHandler = std::function<void(const protocol::Packet& packet, int connection)>;
using RelayHandler = std::function<void(const protocol::PacketRT& packet, int connection)>;
// True when `userId` is the account signed in on `connection`.
using SenderCheck = std::function<bool(int connection, const std::string& userId)>;

class Dispatcher {
 public:
  void Register(protocol::OPCODES code, PacketHandler handler);
  void SetRelay(RelayHandler relay) { relay_ = std::move(relay); }
  void SetSenderCheck(SenderCheck check) { senderCheck_ = std::move(check); }
  bool HasHandler(protocol::OPCODES code) const;

  void Dispatch(std::string_view text, int connection) const;

  // Requests whose record names the requesting account by userId; they are served only when
  // that account is the one signed in on the sending connection.
  static bool NamesRequester(protocol::OPCODES code);

 private:
  static constexpr size_t kCodeCount = 128;
  void Call(const protocol::Packet& packet, int connection) const;

  std::array<PacketHandler, kCodeCount> handlers_{};
  RelayHandler relay_;
  SenderCheck senderCheck_;
};

}  // namespace hokm::server
