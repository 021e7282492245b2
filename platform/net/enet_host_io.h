#pragma once
#include <enet/enet.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport_options.h"

namespace hokm::net {

// ENet's process-wide set-up, done once; deinitialised at exit.
void EnsureEnetInitialized();

// The time-out of one connect attempt, set on the peer enet_host_connect returns.
void ApplyConnectingOptions(ENetPeer* peer, const TransportOptions& options);
// Heartbeat and disconnect time-out, set on the connect event.
void ApplyConnectedOptions(ENetPeer* peer, const TransportOptions& options);

// Gives the host's socket the configured buffer sizes (nothing when the option is 0); logs when
// the system grants less than asked.
void ApplySocketBuffers(ENetHost* host, const TransportOptions& options);
// The receive buffer the system granted the host's socket, in bytes.
std::size_t SocketReceiveBufferBytes(ENetHost* host);

// Sends one payload on a connected peer; refuses (and logs) payloads over the cap.
bool SendOnPeer(ENetPeer* peer, Channel channel, std::string_view payload,
                const TransportOptions& options);

// Turns one ENet event into ours and appends it; a message over the receive cap is dropped
// and logged.
void AppendEvent(const ENetEvent& event, int connection, const TransportOptions& options,
                 std::vector<NetEvent>& events);

// Waits at most timeoutMs for the first event, then takes every event already queued or
// readable without waiting. `onEvent` sees each raw ENet event in arrival order; packets are
// destroyed after it returns.
template <typename OnEvent>
bool ServiceHost(ENetHost* host, int timeoutMs, OnEvent&& onEvent);

// A bound on the events one service call returns, so a flood cannot keep the loop in here.
inline constexpr int kMaxEventsPerService = 16384;

bool ServiceOnce(ENetHost* host, ENetEvent* event, int timeoutMs);

template <typename OnEvent>
bool ServiceHost(ENetHost* host, int timeoutMs, OnEvent&& onEvent) {
  ENetEvent event;
  int wait = timeoutMs < 0 ? 0 : timeoutMs;
  for (int count = 0; count < kMaxEventsPerService; ++count) {
    if (!ServiceOnce(host, &event, wait)) return true;
    wait = 0;
    onEvent(event);
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
  }
  return true;
}

}  // namespace hokm::net
