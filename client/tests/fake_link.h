#pragma once
// A ClientLink that the test drives by hand: it connects when told, hands out the events the
// test queues, and keeps what was sent.
#include <deque>
#include <string>
#include <vector>

#include "client/client_link.h"
#include "protocol/envelope.h"

namespace hokm::client::testing {

class FakeLink final : public ClientLink {
 public:
  struct Sent {
    net::Channel channel;
    std::string text;
  };

  bool Connect(const std::string& host, uint16_t port, std::string*) override {
    ++connectCalls;
    lastHost = host;
    lastPort = port;
    state_ = net::ConnectionState::kConnecting;
    return true;
  }
  net::ConnectionState state() const override { return state_; }
  int connectionId() const override { return state_ == net::ConnectionState::kConnected ? 7 : -1; }
  std::vector<net::NetEvent> Service() override {
    // Like the transport, the state changes while the update hands out the event.
    std::vector<net::NetEvent> events(queued_.begin(), queued_.end());
    queued_.clear();
    for (const net::NetEvent& event : events) {
      if (event.kind == net::NetEventKind::kConnect) state_ = net::ConnectionState::kConnected;
      if (event.kind == net::NetEventKind::kDisconnect)
        state_ = net::ConnectionState::kDisconnected;
    }
    return events;
  }
  bool Send(net::Channel channel, std::string_view text) override {
    if (state_ != net::ConnectionState::kConnected) return false;
    sent.push_back({channel, std::string(text)});
    return true;
  }
  void Flush() override {}

  // The server answers the connect.
  void Accept() {
    queued_.push_back({net::NetEventKind::kConnect, 0, net::Channel::kReliable, {}});
  }
  // The connection is lost, or a connect gives up.
  void Lose() {
    queued_.push_back({net::NetEventKind::kDisconnect, 0, net::Channel::kReliable, {}});
  }
  void Receive(std::string text) {
    queued_.push_back({net::NetEventKind::kData, 0, net::Channel::kReliable, std::move(text)});
  }
  template <protocol::IsRecord T>
  void Reply(protocol::OPCODES code, const T& record) {
    Receive(protocol::ToJson(protocol::MakePacket(code, record)));
  }
  void Reply(protocol::OPCODES code, std::string data = {}) {
    Receive(protocol::ToJson(protocol::MakePacket(code, std::move(data))));
  }
  // The sent requests of that code, decoded.
  std::vector<protocol::Packet> SentPackets(protocol::OPCODES code) const {
    std::vector<protocol::Packet> found;
    for (const Sent& s : sent) {
      auto packet = protocol::FromJson<protocol::Packet>(s.text);
      if (packet && packet->OpCode == code) found.push_back(*packet);
    }
    return found;
  }

  std::vector<Sent> sent;
  int connectCalls = 0;
  std::string lastHost;
  uint16_t lastPort = 0;

 private:
  net::ConnectionState state_ = net::ConnectionState::kDisconnected;
  std::deque<net::NetEvent> queued_;
};

}  // namespace hokm::client::testing
