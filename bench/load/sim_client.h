#pragma once
// One simulated player on a connection of its worker's ENet host, as its worker drives it.
#include <enet/enet.h>

#include <chrono>
#include <string_view>

#include "bench/load/latency_stats.h"

namespace hokm::load {

using Clock = std::chrono::steady_clock;

class SimClient {
 public:
  explicit SimClient(int index) : index_(index) {}
  virtual ~SimClient() = default;

  void Attach(ENetPeer* peer) { peer_ = peer; }
  int index() const { return index_; }
  ENetPeer* peer() const { return peer_; }
  bool connected() const { return connected_; }
  void OnConnect() { connected_ = true; }
  void OnDisconnect() { connected_ = false; }
  virtual void OnReceive(std::string_view text, Clock::time_point now, bool measuring,
                         Samples& samples) = 0;
  // Does what is due (a send, a time-out), once the run has started; only what happens while
  // measuring is recorded.
  virtual void Tick(Clock::time_point now, bool running, bool measuring, Samples& samples) = 0;
  // When Tick has something to do next; until then it need not be called.
  virtual Clock::time_point NextDue() const = 0;

 protected:
  // Sends one envelope text on the reliable channel or the unreliable one; false when ENet
  // refused it.
  bool SendText(std::string_view text, bool reliable);

  int index_;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

}  // namespace hokm::load
