#pragma once
// A player of the match scenario: signs in, searches for a league match, and once in a room
// sends an in-game message to the other player at the pace of a real match (one card every
// 0.5 to 2 s); after a match's worth of cards, or when the other player leaves, it leaves the
// room and searches again. Each message carries its send time, so the other player records how
// long the relay took (under kRelayKey); search round trips are recorded under code 29.
#include <cstdint>
#include <random>
#include <string>

#include "bench/load/sim_client.h"
#include "protocol/envelope.h"

namespace hokm::load {

// The samples key of relayed messages (not a request code).
inline constexpr int32_t kRelayKey = -1;

class MatchClient final : public SimClient {
 public:
  MatchClient(int index, std::string runTag);

  void OnReceive(std::string_view text, Clock::time_point now, bool measuring,
                 Samples& samples) override;
  void Tick(Clock::time_point now, bool running, bool measuring, Samples& samples) override;
  Clock::time_point NextDue() const override;

 private:
  enum class State { kSignIn, kSearch, kWaitRoom, kPlaying };
  void OnPacket(const protocol::Packet& packet, Clock::time_point now, bool measuring,
                Samples& samples);
  void Send(protocol::OPCODES code, std::string data, Clock::time_point now);
  void StartSearch(Clock::time_point now);
  void SendCard(Clock::time_point now);
  void Leave(Clock::time_point now);
  Clock::duration Between(double lowSeconds, double highSeconds);

  std::string deviceId_;
  std::mt19937 random_;
  State state_ = State::kSignIn;
  bool waiting_ = false;  // a request is out and unanswered
  protocol::OPCODES waitingFor_ = protocol::OPCODES::None;
  Clock::time_point sentAt_{};
  Clock::time_point nextDue_ = Clock::time_point::min();
  std::string userId_;
  std::string roomId_;
  int32_t peerId_ = 0;
  int cardsLeft_ = 0;
};

}  // namespace hokm::load
