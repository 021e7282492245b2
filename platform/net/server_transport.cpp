/*
 * Serves many clients from one ENet host and names each by its index in the host's peer array.
 * Listen creates the host; until it succeeds, the other calls find host_ null and do nothing or
 * return an empty result. Service turns arrivals into events, while Send and Disconnect only queue
 * work and set unsent_, which tells Flush whether a pass over the peers is worth making.
 */
#include "platform/net/server_transport.h"

#include <algorithm>

#include "platform/net/enet_host_io.h"
#include "platform/runtime/log.h"

namespace hokm::net {

ServerTransport::ServerTransport(TransportOptions options) : options_(options) {
  EnsureEnetInitialized();
}

ServerTransport::~ServerTransport() {
  if (host_ == nullptr) return;
  // Tell every client at once rather than letting each one time out.
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    // This sends the notice without waiting for an answer, as no further Service call will come.
    if (peer->state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(peer, 0);
  }
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

bool ServerTransport::Listen(std::uint16_t port, const std::string& address, std::string* error) {
  if (host_ != nullptr) {
    if (error) *error = "already listening";
    return false;
  }
  ENetAddress bind{};
  bind.host = ENET_HOST_ANY;
  bind.port = port;
  // Takes a numeric address only and looks up no names. An empty string leaves the bind on every
  // interface.
  if (!address.empty() && enet_address_set_host_ip(&bind, address.c_str()) != 0) {
    if (error) *error = "not an IPv4 address: " + address;
    return false;
  }
  // ENet refuses a host with more peers than its protocol can number, and one with no slots would
  // serve nobody; a maxPeers of 0 becomes 1.
  size_t peers = std::clamp<size_t>(options_.maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  host_ = enet_host_create(&bind, peers, options_.channelCount, 0, 0);
  if (host_ == nullptr) {
    if (error) *error = "cannot bind UDP port " + std::to_string(port);
    return false;
  }
  // Sends may be as long as the clients accept, arrivals as long as we do; the tighter
  // receive cap is checked per message below.
  host_->maximumPacketSize = std::max(options_.sendCap, options_.receiveCap);
  ApplySocketBuffers(host_, options_);
  return true;
}

std::uint16_t ServerTransport::port() const {
  if (host_ == nullptr) return 0;
  ENetAddress bound{};
  // Asks the socket itself, so that after Listen(0) the answer is the port the system chose.
  if (enet_socket_get_address(host_->socket, &bound) != 0) return host_->address.port;
  return bound.port;
}

std::size_t ServerTransport::socketReceiveBufferBytes() const {
  return host_ == nullptr ? 0 : SocketReceiveBufferBytes(host_);
}

std::vector<NetEvent> ServerTransport::Service(int timeoutMs) {
  std::vector<NetEvent> events;
  if (host_ == nullptr) return events;
  ServiceHost(host_, timeoutMs, [&](const ENetEvent& event) {
    // The distance from the array's start is the slot: the fourth peer gives 3. ENet reuses slots,
    // so a later client may get the same id once this one is gone.
    const int connection = static_cast<int>(event.peer - host_->peers);
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      // The id serves as the spread key, so clients that connect together do not all ping at the
      // same moment.
      ApplyConnectedOptions(event.peer, options_, static_cast<std::uint32_t>(connection));
    }
    AppendEvent(event, connection, options_, events);
  });
  // A pass sends what was queued; replies queued by the handlers of these events come after.
  unsent_ = false;
  return events;
}

bool ServerTransport::WaitReadable(int timeoutMs, int wakeDescriptor, int otherDescriptor) {
  // The net:: is needed, since the member of the same name hides the free function.
  return host_ != nullptr && net::WaitReadable(host_, timeoutMs, wakeDescriptor, otherDescriptor);
}

ENetPeer* ServerTransport::PeerOf(int connection) const {
  // The negative test must come before the cast, which would turn -1 into a huge index. A valid
  // slot may still be unconnected, so callers check the state as well.
  if (host_ == nullptr || connection < 0 || static_cast<size_t>(connection) >= host_->peerCount) {
    return nullptr;
  }
  return &host_->peers[connection];
}

bool ServerTransport::Send(int connection, Channel channel, std::string_view payload) {
  const bool queued = SendOnPeer(PeerOf(connection), channel, payload, options_);
  // Or-ed in, so a refused send does not wipe out the mark of an earlier queued one.
  unsent_ |= queued;
  return queued;
}

bool ServerTransport::IsConnected(int connection) const {
  ENetPeer* peer = PeerOf(connection);
  return peer != nullptr && peer->state == ENET_PEER_STATE_CONNECTED;
}

std::uint32_t ServerTransport::PeerAddress(int connection) const {
  return IsConnected(connection) ? PeerOf(connection)->address.host : 0;
}

void ServerTransport::Disconnect(int connection) {
  if (!IsConnected(connection)) return;
  enet_peer_disconnect(PeerOf(connection), 0);
  // The disconnect request is queued like a payload, so the next Flush has to send it.
  unsent_ = true;
}

void ServerTransport::Flush() {
  // A flush walks every peer slot; frames that sent nothing skip it.
  if (host_ == nullptr || !unsent_) return;
  unsent_ = false;
  enet_host_flush(host_);
}

}  // namespace hokm::net
