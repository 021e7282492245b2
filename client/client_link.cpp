/*
 * Configures the ENet transport from the protocol's client-side settings and forwards connects and
 * sends to it. A text the transport accepts is also flushed immediately; a refused one returns
 * false without a flush.
 */
#include "client/client_link.h"

#include "protocol/transport.h"

namespace hokm::client {

net::TransportOptions EnetClientLink::Options() {
  using namespace protocol::transport;
  const EnetSettings enet = EnetSettingsFor(Side::Client);
  net::TransportOptions options;
  options.sendCap = enet.sendCapacity;
  options.unreliableSendCap = kUnreliableCapacity;
  options.receiveCap = enet.receiveCapacity;
  options.channelCount = kChannelCount;
  options.connectData = kConnectData;
  options.connectAttemptMs = enet.connectAttemptMs;
  options.connectAttempts = enet.connectAttempts;
  options.pingIntervalMs = enet.pingIntervalMs;
  options.disconnectMs = enet.disconnectMs;
  return options;
}

// Options must stay static: it runs while transport_ is still being initialised, so it cannot
// depend on this object's members.
EnetClientLink::EnetClientLink() : transport_(Options()) {}

bool EnetClientLink::Connect(const std::string& host, uint16_t port, std::string* error) {
  return transport_.Connect(host, port, error);
}

bool EnetClientLink::Send(net::Channel channel, std::string_view text) {
  const bool sent = transport_.Send(channel, text);
  // Replies are what the player waits for: out with the next datagram, not the next update.
  if (sent) transport_.Flush();
  return sent;
}

}  // namespace hokm::client
