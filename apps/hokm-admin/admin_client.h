#pragma once
// The administration tool's one connection to the server: connect, send a request, wait for its
// reply. A request the server drops (a wrong password, a connection that is not signed in as
// administrator) gets no reply at all, so every wait has a deadline.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/client_transport.h"
#include "protocol/envelope.h"

namespace hokm::admin {

class AdminClient {
 public:
  AdminClient();

  // False, with the reason, when no connection is made within `seconds`.
  bool Connect(const std::string& host, uint16_t port, double seconds, std::string& error);
  void Send(protocol::OPCODES code, const std::string& data);
  template <protocol::IsRecord T>
  void Send(protocol::OPCODES code, const T& record) {
    Send(code, protocol::ToJson(record));
  }
  // The first reply of that code within `seconds`; nothing on silence or a lost connection.
  std::optional<protocol::Packet> Await(protocol::OPCODES code, double seconds);

 private:
  net::ClientTransport transport_;
};

}  // namespace hokm::admin
