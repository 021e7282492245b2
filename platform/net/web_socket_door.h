#pragma once
// The server's second door, for players whose platform cannot speak UDP (a browser): WebSocket
// connections on a TCP port, each message one envelope, reported as the same connect, data and
// disconnect events as the UDP transport's. Everything runs on the caller's thread: Service
// does whatever I/O is ready and returns at once, and `descriptor` lets the caller's wait wake
// when there is some. Optionally the same port serves the files of a folder over plain HTTP,
// so one address hands a phone both the game and its connection.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport_options.h"

namespace hokm::net {

struct WebSocketOptions {
  // Longest message accepted; a longer one is dropped on arrival (logged) and the connection
  // stays open, as on the UDP door.
  std::size_t receiveCap = 40000;
  // Longest message sent; a longer send is refused and logged.
  std::size_t sendCap = 10000;
  // A connection that has sent nothing (not even the answer to our ping) for this long is closed.
  std::uint32_t idleMs = 5000;
  // Folder served over HTTP GET on the same port; empty: plain HTTP requests are refused.
  std::string webRoot;
  // Connection ids start here, far above the UDP transport's peer slots, so both kinds share
  // one registry without clashing.
  int firstConnectionId = 1 << 20;
};

class WebSocketDoor {
 public:
  explicit WebSocketDoor(WebSocketOptions options);
  ~WebSocketDoor();
  WebSocketDoor(const WebSocketDoor&) = delete;
  WebSocketDoor& operator=(const WebSocketDoor&) = delete;

  // Binds the TCP port (0: any free port) on `address` (empty: every IPv4 address). False, with
  // the reason in `error`, when it cannot be bound.
  bool Listen(std::uint16_t port, const std::string& address = {}, std::string* error = nullptr);
  bool listening() const;
  std::uint16_t port() const;
  // Readable whenever a socket of the door has something for Service; -1 when not listening.
  int descriptor() const;

  // Does the I/O that is ready (accepts, handshakes, reads, writes, timers) without waiting and
  // returns the events it produced, in order. A connection's connect event comes once its
  // WebSocket handshake is done.
  std::vector<NetEvent> Service();
  // Pushes out what Send queued, now; events it comes across wait for the next Service.
  void Flush();

  // Whether the id belongs to this door (it may have closed since).
  bool Owns(int connection) const { return connection >= options_.firstConnectionId; }
  // Queues one message; false when the connection is not open or the payload is over sendCap.
  bool Send(int connection, std::string_view payload);
  bool IsConnected(int connection) const;
  // The IPv4 address (network byte order) a connection comes from; 0 when it is not open.
  std::uint32_t PeerAddress(int connection) const;
  // Starts a close; the disconnect event follows from Service.
  void Disconnect(int connection);
  std::size_t connectionCount() const;

  const WebSocketOptions& options() const { return options_; }

 private:
  struct State;
  WebSocketOptions options_;
  std::unique_ptr<State> state_;
};

}  // namespace hokm::net
