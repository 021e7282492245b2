/*
 * Holds the ENet steps that the client and server transports share: set-up, socket and peer
 * options, sending, and turning ENet events into NetEvents. Options where 0 means unset are
 * skipped or leave ENet's own default in place. WaitReadable and ServiceOnce are the two
 * primitives under the ServiceHost loop in the header: one waits on the socket without touching
 * ENet, the other runs ENet's I/O once.
 */
#include "platform/net/enet_host_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/runtime/log.h"

namespace hokm::net {

void EnsureEnetInitialized() {
  static std::once_flag once;
  // A failed initialisation is logged and not tried again, because the lambda still returns
  // normally. The exit hook is registered only after success.
  std::call_once(once, [] {
    if (enet_initialize() != 0) {
      Log("ENet initialisation failed");
      return;
    }
    std::atexit(enet_deinitialize);
  });
}

namespace {

bool HasRawTimeouts(const TransportOptions& options) {
  return options.timeoutLimit || options.timeoutMinimumMs || options.timeoutMaximumMs;
}

void ApplyRawTimeouts(ENetPeer* peer, const TransportOptions& options) {
  // ENet reads a 0 in any of these three as its own default, so setting just one of them is fine.
  enet_peer_timeout(peer, options.timeoutLimit, options.timeoutMinimumMs, options.timeoutMaximumMs);
}

}  // namespace

void ApplySocketBuffers(ENetHost* host, const TransportOptions& options) {
  if (options.socketBufferBytes == 0) return;
  // Held to 2^30 so that the size fits the int the socket option takes.
  const int bytes = static_cast<int>(std::min<std::size_t>(options.socketBufferBytes, 1 << 30));
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, bytes);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, bytes);
  const std::size_t granted = SocketReceiveBufferBytes(host);
  if (granted < static_cast<std::size_t>(bytes)) {
    Log("UDP socket buffer limited by the system to " + std::to_string(granted) + " of " +
        std::to_string(bytes) + " bytes (net.core.rmem_max)");
  }
}

std::size_t SocketReceiveBufferBytes(ENetHost* host) {
  // ENet reads back only some options; the socket is a plain descriptor here.
  int value = 0;
  socklen_t length = sizeof value;
  // A failed query gives 0, which ApplySocketBuffers then logs as a shortfall.
  if (getsockopt(host->socket, SOL_SOCKET, SO_RCVBUF, &value, &length) != 0 || value < 0) return 0;
  // Linux reports twice the size asked for, the rest being its own bookkeeping.
  return static_cast<std::size_t>(value) / 2;
}

void ApplyConnectingOptions(ENetPeer* peer, const TransportOptions& options) {
  if (options.connectAttemptMs) {
    // Equal minimum and maximum pin the time-out to this one value, whatever the round-trip time;
    // the 0 keeps ENet's default limit.
    enet_peer_timeout(peer, 0, options.connectAttemptMs, options.connectAttemptMs);
  } else if (HasRawTimeouts(options)) {
    ApplyRawTimeouts(peer, options);
  }
}

void ApplyConnectedOptions(ENetPeer* peer, const TransportOptions& options,
                           std::uint32_t spreadKey) {
  if (options.pingIntervalMs) {
    // Capped one below the interval so that the result is at least 1 ms; ENet would take 0 as its
    // default. With interval 1000 and spread 200, key 1 pings every 963 ms, and key 6 (222 % 201 =
    // 21) every 979.
    const std::uint32_t spread = std::min(options.pingSpreadMs, options.pingIntervalMs - 1);
    // A multiplier coprime to most spreads scatters neighbouring ids over the whole range.
    const std::uint32_t sooner = spread == 0 ? 0 : (spreadKey * 37) % (spread + 1);
    enet_peer_ping_interval(peer, options.pingIntervalMs - sooner);
  }
  if (options.disconnectMs) {
    // Replaces the shorter or longer time-out that applied while connecting; disconnectMs wins
    // over the raw values.
    enet_peer_timeout(peer, 0, options.disconnectMs, options.disconnectMs);
  } else if (HasRawTimeouts(options)) {
    ApplyRawTimeouts(peer, options);
  }
}

bool SendOnPeer(ENetPeer* peer, Channel channel, std::string_view payload,
                const TransportOptions& options) {
  size_t cap = channel == Channel::kReliable ? options.sendCap : options.unreliableSendCap;
  // Checked before the peer's state, so an oversized payload is logged even when nothing is
  // connected.
  if (payload.size() > cap) {
    Log("Send refused: " + std::to_string(payload.size()) + " bytes is over the cap of " +
        std::to_string(cap));
    return false;
  }
  if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED) return false;
  // Without the reliable flag a lost packet is not resent, and one that arrives late is dropped.
  enet_uint32 flags = channel == Channel::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(payload.data(), payload.size(), flags);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free.
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void AppendEvent(const ENetEvent& event, int connection, const TransportOptions& options,
                 std::vector<NetEvent>& events) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      events.push_back({NetEventKind::kConnect, connection, Channel::kReliable, {}});
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      events.push_back({NetEventKind::kDisconnect, connection, Channel::kReliable, {}});
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      // The packet is not freed on either path: the loop that delivered the event destroys it
      // afterwards, which is why the payload is copied below.
      if (event.packet->dataLength > options.receiveCap) {
        Log("Dropped an oversized message: " + std::to_string(event.packet->dataLength) + " bytes");
        break;
      }
      events.push_back({NetEventKind::kData, connection, static_cast<Channel>(event.channelID),
                        std::string(reinterpret_cast<const char*>(event.packet->data),
                                    event.packet->dataLength)});
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

bool WaitReadable(ENetHost* host, int timeoutMs, int wakeDescriptor, int otherDescriptor) {
  // poll skips entries with a negative descriptor.
  pollfd waits[3] = {
      {host->socket, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
  // A negative time-out would make poll wait for ever, so it becomes 0. The revents test keeps a
  // wake by another descriptor from passing as a datagram.
  return poll(waits, 3, timeoutMs < 0 ? 0 : timeoutMs) > 0 && (waits[0].revents & POLLIN) != 0;
}

bool ServiceOnce(ENetHost* host, ENetEvent* event, int timeoutMs) {
  // timeoutMs must not be negative: the cast would turn -1 into a wait of some 49 days.
  int result = enet_host_service(host, event, static_cast<enet_uint32>(timeoutMs));
  if (result < 0) {
    // A socket error is reported once per call; the host itself stays usable.
    Log("ENet service failed");
    return false;
  }
  return result > 0;
}

}  // namespace hokm::net
