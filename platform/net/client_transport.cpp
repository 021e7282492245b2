/*
 * Drives one ENet host with a single peer slot through connecting, retrying and closing. Connect
 * resolves the address once and StartAttempt uses it for the first try and for each retry. Service
 * pumps ENet, hides the disconnect of a failed attempt while another can be started, then checks
 * the attempt's deadline. peer_ is null when there is no connection or attempt, and everConnected_
 * tells a failed attempt from a lost connection.
 */
#include "platform/net/client_transport.h"

#include <algorithm>

#include "platform/net/enet_host_io.h"
#include "platform/runtime/log.h"

namespace hokm::net {

ClientTransport::ClientTransport(TransportOptions options) : options_(options) {
  EnsureEnetInitialized();
  // The null address makes a host that takes no incoming connections; the 1 is its only peer slot,
  // and the zeros leave bandwidth unlimited.
  host_ = enet_host_create(nullptr, 1, options_.channelCount, 0, 0);
  if (host_ == nullptr) {
    Log("ENet client host could not be created");
    return;
  }
  // ENet applies this one limit to sent and received packets alike, so it must fit the larger cap.
  host_->maximumPacketSize = std::max(options_.sendCap, options_.receiveCap);
  ApplySocketBuffers(host_, options_);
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
  serverHost_ = address.host;
  serverPort_ = port;
  attempts_ = 0;
  if (!StartAttempt()) {
    if (error) *error = "no connection could be started";
    return false;
  }
  return true;
}

bool ClientTransport::StartAttempt() {
  // A live connection is told it is closing; anything else is just forgotten.
  if (peer_ != nullptr && peer_->state == ENET_PEER_STATE_CONNECTED) {
    // Both branches free the only peer slot at once and raise no event. With the slot still in
    // use, enet_host_connect would return null.
    enet_peer_disconnect_now(peer_, 0);
  } else if (peer_ != nullptr) {
    enet_peer_reset(peer_);
  }
  everConnected_ = false;
  // Counted before the connect, so a try that cannot even start uses up an attempt too.
  ++attempts_;
  attemptStartMs_ = enet_time_get();
  ENetAddress server{serverHost_, serverPort_};
  peer_ = enet_host_connect(host_, &server, options_.channelCount, options_.connectData);
  if (peer_ == nullptr) return false;
  ApplyConnectingOptions(peer_, options_);
  return true;
}

bool ClientTransport::RetryFailedAttempt(ENetPeer* peer) {
  // A connection that was once up is not retried. With connectAttempts 3, Connect makes the first
  // try and two retries may follow; the third failure is reported.
  if (peer != peer_ || everConnected_ || attempts_ >= options_.connectAttempts) return false;
  peer_ = nullptr;  // ENet has reset it already
  return StartAttempt();
}

void ClientTransport::CheckAttemptDeadline(std::vector<NetEvent>& events) {
  // The unsigned subtraction stays right when ENet's millisecond clock wraps round. A
  // connectAttemptMs of 0 turns this deadline off.
  if (peer_ == nullptr || everConnected_ || options_.connectAttemptMs == 0 ||
      state() != ConnectionState::kConnecting ||
      enet_time_get() - attemptStartMs_ < options_.connectAttemptMs) {
    return;
  }
  if (attempts_ < options_.connectAttempts && StartAttempt()) return;
  // A retry that could not start has left peer_ null already. enet_peer_reset raises no event, so
  // the disconnect is added by hand below.
  if (peer_ != nullptr) enet_peer_reset(peer_);
  peer_ = nullptr;
  events.push_back({NetEventKind::kDisconnect, 0, Channel::kReliable, {}});
}

ConnectionState ClientTransport::state() const {
  if (peer_ == nullptr) return ConnectionState::kDisconnected;
  switch (peer_->state) {
    case ENET_PEER_STATE_CONNECTED:
      return ConnectionState::kConnected;
    case ENET_PEER_STATE_DISCONNECTED:
    // A zombie peer is already disconnected, but its event has not been handed out yet.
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
  // This is our slot number in the server's peer array, which the server uses as the connection
  // id.
  return peer_->outgoingPeerID;
}

std::vector<NetEvent> ClientTransport::Service(int timeoutMs) {
  std::vector<NetEvent> events;
  if (host_ == nullptr) return events;
  ServiceHost(host_, timeoutMs, [&](const ENetEvent& event) {
    // Our own peer is the only one: the host accepts no incoming connections.
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      everConnected_ = true;
      ApplyConnectedOptions(event.peer, options_);
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      if (RetryFailedAttempt(event.peer)) return;
      // ENet will reuse this slot, so the pointer is dropped; state() then says disconnected and
      // Send refuses.
      if (event.peer == peer_) peer_ = nullptr;
    }
    AppendEvent(event, 0, options_, events);
  });
  // Runs after the pump, so a connect that has just arrived counts before the time is judged.
  CheckAttemptDeadline(events);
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
