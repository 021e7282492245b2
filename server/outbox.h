#pragma once
#include "protocol/envelope.h"

namespace hokm::server {

// Where handlers put what they send. A send to a connection that has gone away is lost
// silently; nothing waits for delivery.
class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void Send(int connection, const protocol::Packet& packet, bool reliable = true) = 0;
  virtual void SendRT(int connection, const protocol::PacketRT& packet, bool reliable = true) = 0;
};

}  // namespace hokm::server
