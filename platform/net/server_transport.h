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

  // Waits at most timeoutMs for the first event, then returns it with every event of the
  // datagrams already waiting, in arrival order. Returns at once when not listening.
  std::vector<NetEvent> Service(int timeoutMs);
  // Waits at most timeoutMs until a datagram is waiting, without serving it (cheap: no pass over
  // the connections), or until `wakeDescriptor` (a loop inbox a worker posts to) is readable.
  // True when a datagram is waiting; false at once when not listening.
  // `otherDescriptor` (another door's sockets) ends the wait too.
  bool WaitReadable(int timeoutMs, int wakeDescriptor = -1, int otherDescriptor = -1);

  // Queues a payload for one connection. False when the connection is not open or the payload
  // is longer than the peer accepts (then logged, and nothing is sent).
  bool Send(int connection, Channel channel, std::string_view payload);
  bool IsConnected(int connection) const;
  // The IPv4 address (network byte order) a connection comes from; 0 when it is not open.
  std::uint32_t PeerAddress(int connection) const;
  // Starts a graceful close; the disconnect event follows from Service.
  void Disconnect(int connection);
  // Sends whatever Send queued since the last Service or Flush, now instead of at the next
  // Service; nothing to do (and no pass over the connections) when nothing was queued.
  void Flush();

  const TransportOptions& options() const { return options_; }

 private:
  ENetPeer* PeerOf(int connection) const;

  TransportOptions options_;
  ENetHost* host_ = nullptr;
  bool unsent_ = false;
};

}  // namespace hokm::net
