#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport_options.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace hokm::net {

// The server's side of the UDP transport: one bound ENet host, many connections, each known by
// a small integer id (ENet's peer slot). Everything runs on the caller's thread.
class ServerTransport {
 public:
  explicit ServerTransport(TransportOptions options);
  ~ServerTransport();
  ServerTransport(const ServerTransport&) = delete;
  ServerTransport& operator=(const ServerTransport&) = delete;

  // Binds the UDP port (0: any free port) on `address` (empty: every IPv4 address). False, with
  // the reason in `error`, when the port cannot be bound; the transport then serves nothing.
  bool Listen(std::uint16_t port, const std::string& address = {}, std::string* error = nullptr);
  bool listening() const { return host_ != nullptr; }
  // The bound port (useful after Listen(0)); 0 when not listening.
  std::uint16_t port() const;
  // The receive buffer the system granted the socket (see socketBufferBytes); 0 when not
  // listening.
  std::size_t socketReceiveBufferBytes() const;

  // Waits in ENet at most timeoutMs, then returns every event of that wait and any already
  // queued, in arrival order. Returns at once when not listening.
  std::vector<NetEvent> Service(int timeoutMs);
  // The same, except that the wait also ends as soon as `wakeDescriptor` is readable (a loop
  // inbox that a worker has posted to).
  std::vector<NetEvent> Service(int timeoutMs, int wakeDescriptor);

  // Queues a payload for one connection. False when the connection is not open or the payload
  // is longer than the peer accepts (then logged, and nothing is sent).
  bool Send(int connection, Channel channel, std::string_view payload);
  bool IsConnected(int connection) const;
  // Starts a graceful close; the disconnect event follows from Service.
  void Disconnect(int connection);
  // Sends whatever is queued now instead of at the next Service.
  void Flush();

  const TransportOptions& options() const { return options_; }

 private:
  ENetPeer* PeerOf(int connection) const;

  TransportOptions options_;
  ENetHost* host_ = nullptr;
};

}  // namespace hokm::net
