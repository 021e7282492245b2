/*
 * Expands one 64-bit seed into four words of state and derives integers and floats from the draws,
 * so equal seeds and equal call orders give equal results. The state is changed by each draw
 * without any locking.
 */
#include "platform/runtime/random.h"

namespace hokm {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because INT_MAX minus INT_MIN overflows an int; the span is at most 2^32 - 1.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift with rejection: unbiased and cheap.
  uint64_t x = Next() >> 32;
  uint64_t m = x * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for a span of 5 it is 1, so only a low word of 0 is redrawn.
    const uint32_t threshold = static_cast<uint32_t>(-static_cast<uint32_t>(span) % span);
    while (low < threshold) {
      x = Next() >> 32;
      m = x * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so that both ends are reachable.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Random& Random::Instance() {
  static Random instance;
  return instance;
}

}  // namespace hokm
