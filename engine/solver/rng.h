#pragma once
// The solver's own small random source (xoshiro256**, seeded by splitmix64): fast, the same
// sequence on every platform for a seed, so that samples and duels can be replayed.
#include <cstdint>

namespace hokm::solver {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) {
    for (uint64_t& w : s_) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      w = z ^ (z >> 31);
    }
  }
  uint64_t Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9, t = s_[1] << 17;
    s_[2] ^= s_[0], s_[3] ^= s_[1], s_[1] ^= s_[2], s_[0] ^= s_[3], s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // Uniform in [0, n), n > 0, without modulo bias.
  uint32_t Below(uint32_t n) {
    uint64_t m = uint64_t(uint32_t(Next() >> 32)) * n;
    if (uint32_t(m) < n) {
      uint32_t floor = (0u - n) % n;
      while (uint32_t(m) < floor) m = uint64_t(uint32_t(Next() >> 32)) * n;
    }
    return uint32_t(m >> 32);
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * 0x1.0p-53; }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

}  // namespace hokm::solver
