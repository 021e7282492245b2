/*
 * Joins the workers' samples per request code and reads nearest-rank quantiles from them once they
 * are sorted.
 */
#include "bench/load/latency_stats.h"

#include <cmath>

namespace hokm::load {

void Merge(Samples& into, Samples&& from) {
  for (auto& [code, samples] : from) {
    OpSamples& target = into[code];
    target.millis.insert(target.millis.end(), samples.millis.begin(), samples.millis.end());
    target.timeouts += samples.timeouts;
  }
}

double Quantile(const std::vector<float>& sorted, double q) {
  if (sorted.empty()) return 0;
  // With five values, q 0.5 gives ceil(2.5) - 1 = 2, the middle one; q 0 subtracts nothing, so the
  // unsigned index cannot wrap.
  const size_t index =
      static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - (q > 0 ? 1 : 0);
  return sorted[index < sorted.size() ? index : sorted.size() - 1];
}

}  // namespace hokm::load
