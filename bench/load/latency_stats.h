#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace hokm::load {

// Round-trip times of one kind of request.
struct OpSamples {
  std::vector<float> millis;
  int64_t timeouts = 0;
};

// Per request code; one per worker thread, merged at the end.
using Samples = std::map<int32_t, OpSamples>;

void Merge(Samples& into, Samples&& from);
// The q-quantile (0..1) of sorted values, 0 when there are none.
double Quantile(const std::vector<float>& sorted, double q);

}  // namespace hokm::load
