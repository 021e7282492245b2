#pragma once
// One simulated player on a connection of its worker's ENet host: it sends one request, waits
// for its answer, records the round trip and sends the next when its pace allows, as its
// scenario says.
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/load/latency_stats.h"
#include "bench/load/sim_client.h"
#include "protocol/envelope.h"

namespace hokm::load {

enum class Scenario { kSignIn, kReturning, kAccounts, kKeepAlive, kMatch };

class LoadClient final : public SimClient {
 public:
  // A paced client (interval > 0) sends at start + phase, then every interval after that.
  LoadClient(int index, Scenario scenario, std::string runTag, Clock::duration interval,
             Clock::duration phase);

  void OnReceive(std::string_view text, Clock::time_point now, bool measuring,
                 Samples& samples) override;
  void Tick(Clock::time_point now, bool running, bool measuring, Samples& samples) override;
  Clock::time_point NextDue() const override;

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

  Scenario scenario_;
  std::string runTag_;
  Clock::duration interval_;
  Clock::duration phase_;
  bool started_ = false;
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
