#pragma once
// Back-off for failed administrator sign-ins. Each check of the administrator password derives a
// key with 10 000 PBKDF2 rounds on the loop, so guesses must cost the guesser time, not the
// server: after a failure, sign-ins from the same connection and from the same address are
// refused without any password work for a delay that doubles with each further failure
// (1 s, 2 s, 4 s, ... at most 60 s). A success clears both; an address's failures are forgotten
// 15 minutes after its last one.
#include <cstdint>
#include <unordered_map>

namespace hokm::server {

class AdminThrottle {
 public:
  static constexpr int64_t kFirstDelayMs = 1000;
  static constexpr int64_t kMaxDelayMs = 60000;
  static constexpr int64_t kForgetMs = 15 * 60 * 1000;

  // Whether a sign-in from the connection (of that generation) and address may be checked now.
  bool Allowed(int connection, uint64_t generation, uint32_t address, int64_t nowMs);
  void Failed(int connection, uint64_t generation, uint32_t address, int64_t nowMs);
  void Succeeded(int connection, uint32_t address);

 private:
  struct Failures {
    int count = 0;
    int64_t lastMs = 0;
    int64_t untilMs = 0;
    uint64_t generation = 0;
  };
  static void Add(Failures& failures, int64_t nowMs);
  void Forget(int64_t nowMs);

  std::unordered_map<int, Failures> byConnection_;
  std::unordered_map<uint32_t, Failures> byAddress_;
};

}  // namespace hokm::server
