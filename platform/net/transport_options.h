#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hokm::net {

// The two channels every connection opens: requests and replies travel reliably and in order
// (fragmented when longer than one datagram), in-game chatter may use the unreliable one.
enum class Channel : std::uint8_t { kReliable = 0, kUnreliable = 1 };

// Transport settings of one side. The protocol layer owns the values; the transport only applies
// them, so both the server and the client pass theirs in.
struct TransportOptions {
  // Longest payload the other side accepts: a longer send is refused and nothing goes out.
  std::size_t sendCap = 10000;
  // Longest payload this side accepts: ENet reassembles fragments up to this size and a longer
  // message is dropped on arrival.
  std::size_t receiveCap = 40000;
  std::size_t channelCount = 2;
  std::uint32_t connectData = 0;
  // Peer time-outs as enet_peer_timeout takes them, and the ping interval; 0 keeps ENet's default.
  std::uint32_t timeoutLimit = 0;
  std::uint32_t timeoutMinimumMs = 0;
  std::uint32_t timeoutMaximumMs = 0;
  std::uint32_t pingIntervalMs = 0;
  // Server only: how many connections may be open at once (ENet's ceiling is 4095).
  std::size_t maxPeers = 4095;
};

enum class NetEventKind { kConnect, kData, kDisconnect };

struct NetEvent {
  NetEventKind kind = NetEventKind::kData;
  // The server's id of the connection: stable while it is open, given to a new connection only
  // after its disconnect was reported. Always 0 on the client.
  int connection = 0;
  Channel channel = Channel::kReliable;
  std::string data;  // received bytes (data events only)
};

}  // namespace hokm::net
