#pragma once
// The client's transport in a browser, which cannot speak UDP: one WebSocket to the server's
// WebSocket door, one envelope per message. Both channels share the one ordered connection.
// The browser calls back between frames; what it reports waits here for the next Service, so
// the frame step sees the same connect, data and disconnect events as from ENet, with the same
// pacing: connect attempts of 1000 ms, 60 of them before the connection counts as lost, and a
// connection that has heard nothing for 3000 ms counts as lost too (the hub's keep-alive,
// answered by the server every second, keeps a live one talking; the browser hides the
// WebSocket's own pings).
#include <cstdint>
#include <string>
#include <vector>

#include "client/client_link.h"

namespace hokm::client {

struct WebSocketLinkOptions {
  std::uint32_t connectAttemptMs = 1000;
  std::uint32_t connectAttempts = 60;
  std::uint32_t disconnectMs = 3000;
  // wss:// for a page that came over https (a browser refuses ws:// there).
  bool secure = false;
};

class WebSocketLink final : public ClientLink {
 public:
  explicit WebSocketLink(WebSocketLinkOptions options = {});
  ~WebSocketLink() override;
  WebSocketLink(const WebSocketLink&) = delete;
  WebSocketLink& operator=(const WebSocketLink&) = delete;

  bool Connect(const std::string& host, uint16_t port, std::string* error) override;
  // The browser looks names up without stopping the page: any host name will do.
  bool Reaches(const std::string& host) const override;
  net::ConnectionState state() const override { return state_; }
  // The server never tells a WebSocket its id (it reads the connection a request came on, not
  // the id inside): 0 while connected.
  int connectionId() const override { return state_ == net::ConnectionState::kConnected ? 0 : -1; }
  std::vector<net::NetEvent> Service() override;
  bool Send(net::Channel channel, std::string_view text) override;
  // The browser sends at once.
  void Flush() override {}

  // Called back by the browser (public for its C callbacks only).
  void Opened();
  void Received(const std::uint8_t* data, std::uint32_t size, bool text);
  void Closed();

 private:
  bool StartAttempt();
  void DropSocket();
  void Lost();

  WebSocketLinkOptions options_;
  std::string url_;
  int socket_ = 0;  // 0: none
  net::ConnectionState state_ = net::ConnectionState::kDisconnected;
  std::uint32_t attempts_ = 0;
  double attemptStartMs_ = 0;
  double lastHeardMs_ = 0;
  std::vector<net::NetEvent> events_;
};

}  // namespace hokm::client
