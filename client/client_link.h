#pragma once
// The client's transport: one connection to the server, serviced from the frame step without
// waiting. ENet natively; in the browser WebSocketLink (web_socket_link.h) stands behind the same
// interface.
#include <string>
#include <string_view>
#include <vector>

#include "client/client_config.h"
#include "platform/net/client_transport.h"
#include "platform/net/transport_options.h"

namespace hokm::client {

class ClientLink {
 public:
  virtual ~ClientLink() = default;
  // Starts connecting to an IPv4 address (earlier connections are dropped). False, with the
  // reason in `error`, when no connect could be started.
  virtual bool Connect(const std::string& host, uint16_t port, std::string* error) = 0;
  // Whether a connect to `host` starts without waiting on a name lookup (the frame step never
  // waits): ENet takes IPv4 addresses only.
  virtual bool Reaches(const std::string& host) const { return IsIpv4(host); }
  virtual net::ConnectionState state() const = 0;
  // The server's id of this connection; -1 while not connected.
  virtual int connectionId() const = 0;
  // One transport update: everything that arrived or happened since the last one.
  virtual std::vector<net::NetEvent> Service() = 0;
  // False when nothing was sent (not connected, longer than the server accepts).
  virtual bool Send(net::Channel channel, std::string_view text) = 0;
  virtual void Flush() = 0;
};

// The ENet connection with the client's transport settings: connect attempts of 1000 ms, 60 of
// them before the connection counts as lost, a 3000 ms disconnect time-out, a 500 ms heartbeat.
class EnetClientLink final : public ClientLink {
 public:
  EnetClientLink();
  bool Connect(const std::string& host, uint16_t port, std::string* error) override;
  net::ConnectionState state() const override { return transport_.state(); }
  int connectionId() const override { return transport_.serverConnectionId(); }
  std::vector<net::NetEvent> Service() override { return transport_.Service(0); }
  bool Send(net::Channel channel, std::string_view text) override;
  void Flush() override { transport_.Flush(); }

  static net::TransportOptions Options();

 private:
  net::ClientTransport transport_;
};

}  // namespace hokm::client
