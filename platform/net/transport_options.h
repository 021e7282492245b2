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
  // Longest payload the other side accepts on the reliable channel: a longer send is refused
  // and nothing goes out.
  std::size_t sendCap = 10000;
  // Longest payload on the unreliable channel: one datagram, since ENet would otherwise turn a
  // longer unreliable packet into reliable fragments.
  std::size_t unreliableSendCap = 1400 - 4 - 24;
  // Longest payload this side accepts: a longer message is dropped on arrival.
  std::size_t receiveCap = 40000;
  std::size_t channelCount = 2;
  std::uint32_t connectData = 0;
  // Client: one connect attempt gives up after connectAttemptMs without an answer; the
  // transport tries connectAttempts times before it reports the connection lost. 0 ms keeps
  // ENet's own connect time-outs.
  std::uint32_t connectAttemptMs = 0;
  std::uint32_t connectAttempts = 1;
  // Both sides, once connected: the heartbeat interval, and how long a peer may acknowledge
  // nothing before it counts as gone. 0 keeps ENet's default.
  std::uint32_t pingIntervalMs = 0;
  std::uint32_t disconnectMs = 0;
  // Server: each connection's heartbeat comes up to this much sooner than pingIntervalMs, by
  // connection id. ENet times a heartbeat from the last acknowledgement it took in, so
  // connections whose acknowledgements were taken in one pass (many connects at once, a long
  // frame) would otherwise send their heartbeats together every interval from then on; bursts
  // of thousands of datagrams that every other message waits behind.
  std::uint32_t pingSpreadMs = 0;
  // Raw enet_peer_timeout values, applied when a connect starts and on the connect event where
  // connectAttemptMs / disconnectMs are 0; all 0 keeps ENet's default.
  std::uint32_t timeoutLimit = 0;
  std::uint32_t timeoutMinimumMs = 0;
  std::uint32_t timeoutMaximumMs = 0;
  // Server only: how many connections may be open at once (ENet's ceiling is 4095).
  std::size_t maxPeers = 4095;
  // Receive and send buffer of the host's UDP socket, in bytes; 0 keeps ENet's 256 KiB. Every
  // connection shares the one socket, so a busy server needs room for the datagrams that arrive
  // while a frame is working. The system caps the size (net.core.rmem_max / wmem_max).
  std::size_t socketBufferBytes = 0;
};

enum class NetEventKind { kConnect, kData, kDisconnect };

// A client's one connection, as its frame step sees it.
enum class ConnectionState { kDisconnected, kConnecting, kConnected, kDisconnecting };

struct NetEvent {
  NetEventKind kind = NetEventKind::kData;
  // The server's id of the connection: stable while it is open, given to a new connection only
  // after its disconnect was reported. Always 0 on the client.
  int connection = 0;
  Channel channel = Channel::kReliable;
  std::string data;  // received bytes (data events only)
};

}  // namespace hokm::net
