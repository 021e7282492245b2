#pragma once
// One simulated player on a connection of its worker's ENet host: it sends one request, waits
// for its answer, records the round trip and sends the next when its pace allows, as its
// scenario says.
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/load/latency_stats.h"
#include "protocol/envelope.h"

namespace hokm::load {

enum class Scenario { kSignIn, kAccounts, kKeepAlive };

using Clock = std::chrono::steady_clock;

class LoadClient {
 public:
  // A paced client (interval > 0) sends at start + phase, then every interval after that.
  LoadClient(int index, Scenario scenario, std::string runTag, Clock::duration interval,
             Clock::duration phase);

  void Attach(ENetPeer* peer) { peer_ = peer; }
  int index() const { return index_; }
  ENetPeer* peer() const { return peer_; }
  bool connected() const { return connected_; }
  void OnConnect() { connected_ = true; }
  void OnDisconnect() { connected_ = false; }
  void OnReceive(std::string_view text, Clock::time_point now, bool measuring, Samples& samples);
  // Gives up on an unanswered request after a while and sends the next one when it is due, once
  // the run has started; only what happens while measuring is recorded.
  void Tick(Clock::time_point now, bool running, bool measuring, Samples& samples);
  // When Tick has something to do next (a send or a time-out); until then it need not be called.
  Clock::time_point NextDue() const;

 private:
  struct Request {
    protocol::OPCODES code;
    std::string data;
    bool reliable = true;
  };
  Request Next();
  bool Answers(protocol::OPCODES reply) const;
  Clock::duration AnswerLimit() const;
  void SendNext(Clock::time_point now);

  int index_;
  Scenario scenario_;
  std::string runTag_;
  Clock::duration interval_;
  Clock::duration phase_;
  bool started_ = false;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool signedIn_ = false;
  bool named_ = false;
  std::string userId_;
  int64_t sequence_ = 0;
  protocol::OPCODES waitingFor_ = protocol::OPCODES::None;
  bool waiting_ = false;
  Clock::time_point sentAt_{};
  Clock::time_point nextSend_{};
};

}  // namespace hokm::load
