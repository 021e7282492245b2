#pragma once
// What every peer speaks on the UDP socket. Plain values, no ENet header: the ENet wrapper
// (and any other peer, an admin tool or a bot) reads its numbers from here.
//
//   - ENet. A peer connects with kChannelCount channels and connect data kConnectData.
//   - Channel kReliableChannel carries reliable ENet packets (ENet fragments and reassembles them
//     and delivers them in order); channel kUnreliableChannel carries unreliable sequenced ENet
//     packets (keep-alive 1 and its answer 0 only).
//   - One envelope per ENet packet: its bytes are the UTF-8 JSON text, nothing before or after.
//   - Capacities are what the receiving side reassembles: the server kServerReceiveCapacity,
//     the client kClientReceiveCapacity. A sender refuses (and logs) an envelope its peer could
//     not take; nothing is sent. Unreliable packets are never fragmented, so an envelope on the
//     unreliable channel must also fit one datagram (kUnreliableCapacity).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/records/server_settings.h"

namespace hokm::protocol::transport {

inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kUnreliableChannel = 1;
inline constexpr size_t kChannelCount = 2;
inline constexpr uint32_t kConnectData = 0;

inline constexpr size_t kServerReceiveCapacity = 10000;
inline constexpr size_t kClientReceiveCapacity = 40000;
// ENet's default MTU (1400) less its protocol header (4) and its largest command header (24):
// the biggest payload ENet sends without fragmenting.
inline constexpr size_t kUnreliableCapacity = 1400 - 4 - 24;

enum class Side : uint8_t { Client, Server };
enum class Link : uint8_t { ClientToServer, ServerToClient };
enum class Channel : uint8_t { Reliable = kReliableChannel, Unreliable = kUnreliableChannel };

// The longest envelope text a sender may put on `link` and `channel`.
constexpr size_t SendCapacity(Link link, Channel channel = Channel::Reliable) {
  if (channel == Channel::Unreliable) return kUnreliableCapacity;
  return link == Link::ClientToServer ? kServerReceiveCapacity : kClientReceiveCapacity;
}

// Whether `envelopeText` may be sent on `link` and `channel`; a sender drops and logs one that
// may not.
constexpr bool Fits(std::string_view envelopeText, Link link, Channel channel = Channel::Reliable) {
  return envelopeText.size() <= SendCapacity(link, channel);
}

// The ENet settings that stand for the transport settings of each side.
//
// Connecting: one attempt is an enet_host_connect whose peer gets
//   enet_peer_timeout(peer, 0, connectAttemptMs, connectAttemptMs), so the attempt fails with a
//   disconnect event after connectAttemptMs without an answer; the wrapper then tries again, up to
//   connectAttempts attempts, before it reports the connection as lost.
// Connected (on the connect event, on both sides, for the peer of that connection):
//   enet_peer_ping_interval(peer, pingIntervalMs)      the heartbeat;
//   enet_peer_timeout(peer, 0, disconnectMs, disconnectMs)  a peer that acknowledges nothing for
//   disconnectMs is disconnected.
// Host: enet_host_create(..., channelLimit = kChannelCount, 0, 0). ENet's maximumPacketSize
//   bounds sends as well as reassembly, so the host sets it to the larger of the two capacities
//   and the wrapper itself drops an arrival over receiveCapacity.
struct EnetSettings {
  uint32_t connectAttemptMs;
  uint32_t connectAttempts;
  uint32_t disconnectMs;
  uint32_t pingIntervalMs;
  size_t receiveCapacity;
  size_t sendCapacity;  // reliable channel; the unreliable one is kUnreliableCapacity
};

constexpr EnetSettings EnetSettingsFor(Side side) {
  if (side == Side::Server) {
    return {1000, 60, 5000, 500, kServerReceiveCapacity, kClientReceiveCapacity};
  }
  return {1000, 60, 3000, 500, kClientReceiveCapacity, kServerReceiveCapacity};
}

struct Endpoint {
  std::string host;
  uint16_t port = 0;
};

// Where the client connects: the live address when `isLive`, else the test address.
Endpoint ClientEndpoint(const ServerSettings& settings);
// The port the server binds. Always `serverPort`, live or not: a live deployment sets
// `serverPort` to its live port.
uint16_t ServerBindPort(const ServerSettings& settings);

}  // namespace hokm::protocol::transport
