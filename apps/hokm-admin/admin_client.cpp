/*
 * Sends requests to the server as JSON packets and waits for replies without a background thread.
 * Connect must succeed first; after it, a Send is followed by an Await for the matching reply
 * code. Connect and Await both drive the transport by calling Service in a loop until they have a
 * result, the connection is lost or a steady-clock deadline passes.
 */
#include "apps/hokm-admin/admin_client.h"

#include <chrono>

#include "protocol/transport.h"

namespace hokm::admin {

namespace {

net::TransportOptions Options() {
  using namespace protocol::transport;
  const EnetSettings enet = EnetSettingsFor(Side::Client);
  net::TransportOptions options;
  options.sendCap = enet.sendCapacity;
  options.unreliableSendCap = kUnreliableCapacity;
  options.receiveCap = enet.receiveCapacity;
  options.pingIntervalMs = enet.pingIntervalMs;
  options.disconnectMs = enet.disconnectMs;
  options.connectAttemptMs = enet.connectAttemptMs;
  options.connectAttempts = 3;
  return options;
}

using Clock = std::chrono::steady_clock;

// The cast is needed because fractional seconds do not convert implicitly to the clock's whole
// ticks.
Clock::time_point After(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

AdminClient::AdminClient() : transport_(Options()) {}

bool AdminClient::Connect(const std::string& host, uint16_t port, double seconds,
                          std::string& error) {
  if (!transport_.Connect(host, port, &error)) return false;
  const auto deadline = After(seconds);
  while (Clock::now() < deadline) {
    transport_.Service(20);
    if (transport_.connected()) return true;
    // A disconnect ends the wait early, with the same error text as a timeout.
    if (transport_.state() == net::ConnectionState::kDisconnected) break;
  }
  error = "no answer from " + host + ":" + std::to_string(port);
  return false;
}

void AdminClient::Send(protocol::OPCODES code, const std::string& data) {
  protocol::Packet packet{code, transport_.serverConnectionId(), data};
  transport_.Send(net::Channel::kReliable, protocol::ToJson(packet));
  transport_.Flush();
}

std::optional<protocol::Packet> AdminClient::Await(protocol::OPCODES code, double seconds) {
  const auto deadline = After(seconds);
  while (Clock::now() < deadline && transport_.connected()) {
    for (net::NetEvent& event : transport_.Service(20)) {
      // Packets with another code are dropped, not kept for a later Await, so requests are made
      // one at a time.
      if (event.kind != net::NetEventKind::kData) continue;
      protocol::Envelope envelope = protocol::ReadEnvelope(event.data);
      auto* packet = std::get_if<protocol::Packet>(&envelope);
      if (packet != nullptr && packet->OpCode == code) return std::move(*packet);
    }
  }
  return std::nullopt;
}

}  // namespace hokm::admin
