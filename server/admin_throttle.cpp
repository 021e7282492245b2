/*
 * Keeps two independent failure records for each failed sign-in, one by connection and one by
 * address, and a sign-in may proceed only when neither is still in its delay. The caller asks
 * Allowed first, then reports the outcome through Failed or Succeeded with times from the same
 * clock.
 */
#include "server/admin_throttle.h"

#include <algorithm>

namespace hokm::server {

namespace {

// Addresses kept before the forgotten ones are swept out.
constexpr size_t kSweepAbove = 1024;

}  // namespace

bool AdminThrottle::Allowed(int connection, uint64_t generation, uint32_t address, int64_t nowMs) {
  if (auto it = byConnection_.find(connection); it != byConnection_.end() &&
                                                it->second.generation == generation &&
                                                nowMs < it->second.untilMs) {
    return false;
  }
  auto it = byAddress_.find(address);
  return it == byAddress_.end() || nowMs >= it->second.untilMs;
}

void AdminThrottle::Add(Failures& failures, int64_t nowMs) {
  // The cap keeps the counter from overflowing; the delay reaches its maximum long before 32.
  failures.count = std::min(failures.count + 1, 32);
  int64_t delay = kFirstDelayMs;
  // The third failure doubles 1000 twice and waits 4000 ms; the seventh reaches 64000, which is
  // cut to 60000 below.
  for (int i = 1; i < failures.count && delay < kMaxDelayMs; ++i) delay *= 2;
  failures.lastMs = nowMs;
  failures.untilMs = nowMs + std::min(delay, kMaxDelayMs);
}

void AdminThrottle::Failed(int connection, uint64_t generation, uint32_t address, int64_t nowMs) {
  Failures& mine = byConnection_[connection];
  // A connection that took over a closed one's id starts afresh; its address does not.
  if (mine.generation != generation) mine = Failures{.generation = generation};
  Add(mine, nowMs);
  Failures& from = byAddress_[address];
  if (nowMs - from.lastMs > kForgetMs) from = Failures{};
  Add(from, nowMs);
  if (byAddress_.size() > kSweepAbove || byConnection_.size() > kSweepAbove) Forget(nowMs);
}

void AdminThrottle::Succeeded(int connection, uint32_t address) {
  byConnection_.erase(connection);
  byAddress_.erase(address);
}

// Only entries past kForgetMs go, so a map can stay above the threshold after a sweep.
void AdminThrottle::Forget(int64_t nowMs) {
  std::erase_if(byAddress_,
                [&](const auto& entry) { return nowMs - entry.second.lastMs > kForgetMs; });
  std::erase_if(byConnection_,
                [&](const auto& entry) { return nowMs - entry.second.lastMs > kForgetMs; });
}

}  // namespace hokm::server
