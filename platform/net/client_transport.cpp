#include "platform/net/client_transport.h"

#include <algorithm>

#include "platform/net/enet_host_io.h"
#include "platform/runtime/log.h"

namespace hokm::net {

ClientTransport::ClientTransport(TransportOptions options) : options_(options) {
  EnsureEnetInitialized();
  host_ = enet_host_create(nullptr, 1, options_.channelCount, 0, 0);
  if (host_ == nullptr) {
    Log("ENet client host could not be created");
    return;
  }
  host_->maximumPacketSize = std::max(options_.sendCap, options_.receiveCap);
}

ClientTransport::~ClientTransport() {
  if (host_ == nullptr) return;
  if (peer_ != nullptr && peer_->state == ENET_PEER_STATE_CONNECTED) {
    enet_peer_disconnect_now(peer_, 0);
  }
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

bool ClientTransport::Connect(const std::string& host, std::uint16_t port, std::string* error) {
  if (host_ == nullptr) {
    if (error) *error = "no client host";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    if (error) *error = "cannot resolve " + host;
    return false;
  }
  address.port = port;
  if (peer_ != nullptr) enet_peer_reset(peer_);
  peer_ = enet_host_connect(host_, &address, options_.channelCount, options_.connectData);
  if (peer_ == nullptr) {
    if (error) *error = "no connection could be started";
    return false;
  }
  ApplyPeerOptions(peer_, options_);
  return true;
}

ConnectionState ClientTransport::state() const {
  if (peer_ == nullptr) return ConnectionState::kDisconnected;
  switch (peer_->state) {
    case ENET_PEER_STATE_CONNECTED:
      return ConnectionState::kConnected;
    case ENET_PEER_STATE_DISCONNECTED:
    case ENET_PEER_STATE_ZOMBIE:
      return ConnectionState::kDisconnected;
    case ENET_PEER_STATE_DISCONNECT_LATER:
    case ENET_PEER_STATE_DISCONNECTING:
    case ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT:
      return ConnectionState::kDisconnecting;
    default:
      return ConnectionState::kConnecting;
  }
}

int ClientTransport::serverConnectionId() const {
  if (state() != ConnectionState::kConnected) return -1;
  return peer_->outgoingPeerID;
}

std::vector<NetEvent> ClientTransport::Service(int timeoutMs) {
  std::vector<NetEvent> events;
  if (host_ == nullptr) return events;
  ServiceHost(host_, timeoutMs, [&](const ENetEvent& event) {
    // Our own peer is the only one: the host accepts no incoming connections.
    if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) peer_ = nullptr;
    AppendEvent(event, 0, options_, events);
  });
  return events;
}

bool ClientTransport::Send(Channel channel, std::string_view payload) {
  return SendOnPeer(peer_, channel, payload, options_);
}

void ClientTransport::Disconnect() {
  if (peer_ != nullptr && peer_->state == ENET_PEER_STATE_CONNECTED) {
    enet_peer_disconnect(peer_, 0);
  }
}

void ClientTransport::Flush() {
  if (host_ != nullptr) enet_host_flush(host_);
}

}  // namespace hokm::net
