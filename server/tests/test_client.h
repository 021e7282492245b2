/*
 * Connects to a server on the loopback address and sorts what arrives into two queues. Received
 * data reaches the queues only through Poll, which decodes each data event and files ordinary
 * packets and in-game packets separately. Take then removes the first packet with a given code and
 * leaves the rest, so a test can wait for one reply while unrelated ones pile up.
 */
#pragma once
// A game client for tests: the real ENet client transport and the protocol library.
#include <deque>
#include <optional>
#include <string>

#include "platform/net/client_transport.h"
#include "protocol/envelope.h"
#include "protocol/transport.h"

namespace hokm::server::testing {

struct Received {
  protocol::Packet packet;
  bool reliable = true;
};

class TestClient {
 public:
  TestClient() : transport_(Options()) {}

  // Capacities and timings come from the protocol's own client settings, so tests meet the same
  // limits as those settings give a client. Only the connect attempts are cut short. Being static,
  // it also lets other tests read a limit such as receiveCap without a client.
  static net::TransportOptions Options() {
    using namespace protocol::transport;
    const EnetSettings enet = EnetSettingsFor(Side::Client);
    net::TransportOptions options;
    options.sendCap = enet.sendCapacity;
    options.unreliableSendCap = kUnreliableCapacity;
    options.receiveCap = enet.receiveCapacity;
    options.pingIntervalMs = enet.pingIntervalMs;
    options.disconnectMs = enet.disconnectMs;
    // A connect that gets no answer fails within a second.
    options.connectAttemptMs = 1000;
    options.connectAttempts = 1;
    return options;
  }

  bool Connect(uint16_t port) { return transport_.Connect("127.0.0.1", port); }
  bool connected() const { return transport_.connected(); }
  bool disconnected() const { return transport_.state() == net::ConnectionState::kDisconnected; }
  void Disconnect() { transport_.Disconnect(); }
  int connectionId() const { return transport_.serverConnectionId(); }

  void Poll() {
    for (net::NetEvent& event : transport_.Service(0)) {
      // Other event kinds carry nothing for the queues; connection changes are read from the
      // transport's state instead.
      if (event.kind != net::NetEventKind::kData) continue;
      protocol::Envelope envelope = protocol::ReadEnvelope(event.data);
      // An envelope that holds neither kind of packet is dropped without failing the test.
      if (auto* packet = std::get_if<protocol::Packet>(&envelope)) {
        inbox_.push_back({std::move(*packet), event.channel == net::Channel::kReliable});
      } else if (auto* relayed = std::get_if<protocol::PacketRT>(&envelope)) {
        relayed_.push_back({std::move(*relayed), event.channel == net::Channel::kReliable});
      }
    }
  }

  void SendText(protocol::OPCODES code, std::string data,
                net::Channel channel = net::Channel::kReliable) {
    // The sender id is read at the moment of sending, so connect first if the server's id for this
    // client matters.
    protocol::Packet packet{code, connectionId(), std::move(data)};
    transport_.Send(channel, protocol::ToJson(packet));
    // Sends the queued packet out now instead of leaving it for the next Poll.
    transport_.Flush();
  }
  template <protocol::IsRecord T>
  void Send(protocol::OPCODES code, const T& record) {
    SendText(code, protocol::ToJson(record));
  }
  void SendRT(const protocol::PacketRT& packet) { SendRaw(protocol::ToJson(packet)); }
  // Sends the text unchecked, always on the reliable channel, so a test can also send malformed
  // input.
  void SendRaw(std::string text) {
    transport_.Send(net::Channel::kReliable, text);
    transport_.Flush();
  }

  // The first received packet of that code, taken out of the inbox.
  std::optional<Received> Take(protocol::OPCODES code) {
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
      if (it->packet.OpCode == code) {
        // Moved out before the erase, which destroys the element and invalidates the iterator.
        Received found = std::move(*it);
        inbox_.erase(it);
        return found;
      }
    }
    return std::nullopt;
  }
  const std::deque<Received>& inbox() const { return inbox_; }
  // In-game messages received, in order, with the channel each came on.
  struct ReceivedRT {
    protocol::PacketRT packet;
    bool reliable = true;
  };
  // Returned as a mutable reference, so a test can pop or clear messages it has already checked.
  std::deque<ReceivedRT>& relayed() { return relayed_; }

 private:
  net::ClientTransport transport_;
  std::deque<Received> inbox_;
  std::deque<ReceivedRT> relayed_;
};

}  // namespace hokm::server::testing
