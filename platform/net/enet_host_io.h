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
// Heartbeat and disconnect time-out, set on the connect event; `spreadKey` (the connection id)
// picks the heartbeat's place in pingSpreadMs.
void ApplyConnectedOptions(ENetPeer* peer, const TransportOptions& options,
                           std::uint32_t spreadKey = 0);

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

// Waits at most timeoutMs until a datagram is waiting on the host's socket, without servicing
// ENet; a readable `wakeDescriptor` or `otherDescriptor` (when not -1) ends the wait too. True when
// a datagram is waiting; false otherwise (time-out, a wake, a failed wait).
bool WaitReadable(ENetHost* host, int timeoutMs, int wakeDescriptor = -1, int otherDescriptor = -1);

// Takes the events ENet has queued already, without I/O: at most `limit`, each handed to
// `onEvent` (packets destroyed after it returns). Returns how many it took.
template <typename OnEvent>
int TakeQueuedEvents(ENetHost* host, int limit, OnEvent& onEvent);

// What one ServicePass took and whether datagrams may be left unread on the socket.
struct PassResult {
  int taken = 0;
  bool readMore = false;
};

// One pass of ENet's I/O: its timers, the datagrams waiting on the socket and what is queued to
// send, then every event that produced (at most `limit`). ENet stops reading at
// kEnetReadsPerPass datagrams, and at a datagram that completes a connect or a disconnect, whose
// event it returns at once; `readMore` says the socket may still hold some then.
template <typename OnEvent>
PassResult ServicePass(ENetHost* host, int limit, OnEvent& onEvent);

// Serves the host: waits at most timeoutMs for the first event (in the socket, not in ENet),
// then takes every event of the datagrams that were waiting, in arrival order. Every ENet
// service call walks all of the host's peer slots, so this makes one pass for what has arrived
// and more only while ENet stopped reading at its cap, instead of calling ENet again for every
// event: under a steady stream of datagrams, chasing each new arrival kept the loop in here.
template <typename OnEvent>
void ServiceHost(ENetHost* host, int timeoutMs, OnEvent&& onEvent);

// A bound on the events one service call returns, so a flood cannot keep the loop in here.
inline constexpr int kMaxEventsPerService = 16384;
// How many datagrams one ENet service call reads from the socket at most.
inline constexpr enet_uint32 kEnetReadsPerPass = 256;

// One enet_host_service call; false when it gave no event (or failed, which is logged).
bool ServiceOnce(ENetHost* host, ENetEvent* event, int timeoutMs);

template <typename OnEvent>
int TakeQueuedEvents(ENetHost* host, int limit, OnEvent& onEvent) {
  ENetEvent event;
  int taken = 0;
  while (taken < limit && enet_host_check_events(host, &event) > 0) {
    onEvent(event);
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    ++taken;
  }
  return taken;
}

template <typename OnEvent>
PassResult ServicePass(ENetHost* host, int limit, OnEvent& onEvent) {
  // Left-overs of a pass that reached the limit come first; ENet would return them without I/O.
  PassResult result{TakeQueuedEvents(host, limit, onEvent)};
  if (result.taken >= limit) return result;
  const enet_uint32 readBefore = host->totalReceivedPackets;
  ENetEvent event;
  if (!ServiceOnce(host, &event, 0)) return result;
  result.readMore = host->totalReceivedPackets - readBefore >= kEnetReadsPerPass ||
                    event.type != ENET_EVENT_TYPE_RECEIVE;
  onEvent(event);
  if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
  ++result.taken;
  result.taken += TakeQueuedEvents(host, limit - result.taken, onEvent);
  return result;
}

template <typename OnEvent>
void ServiceHost(ENetHost* host, int timeoutMs, OnEvent&& onEvent) {
  const enet_uint32 start = enet_time_get();
  int taken = 0;
  for (;;) {
    const PassResult pass = ServicePass(host, kMaxEventsPerService - taken, onEvent);
    taken += pass.taken;
    if (taken >= kMaxEventsPerService) return;
    if (pass.readMore && WaitReadable(host, 0)) continue;
    if (taken > 0) return;
    const int waited = static_cast<int>(enet_time_get() - start);
    if (waited >= timeoutMs || !WaitReadable(host, timeoutMs - waited)) return;
  }
}

}  // namespace hokm::net
