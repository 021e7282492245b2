#pragma once
#include <cstdint>
#include <utility>

namespace hokm {

// Seeded random source with the ranges the game code was written against: integer ranges
// exclude their upper bound, float ranges include it. The generator (xoshiro256**) and the
// mapping to ranges are our own, so a seed gives the same sequence on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);

  uint64_t Next();
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  float Value();

  // The process-wide source that game code uses when no other is handed in.
  static Random& Instance();

 private:
  uint64_t s_[4];
};

// In-place shuffle: for i from 0 to count-2 draw j uniformly from i to count-1 and swap.
template <typename List>
void Shuffle(List& list, Random& rng = Random::Instance()) {
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count - 1; ++i) {
    int j = rng.Range(i, count);
    using std::swap;
    swap(list[i], list[j]);
  }
}

}  // namespace hokm
