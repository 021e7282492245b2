#include "platform/runtime/loop_inbox.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include "platform/runtime/log.h"

namespace hokm {

LoopInbox::LoopInbox() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LoopInbox::~LoopInbox() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void LoopInbox::Post(std::function<void()> call) {
  bool first;
  {
    std::lock_guard lock(mutex_);
    first = posted_.empty();
    posted_.push_back(std::move(call));
  }
  // One wake per batch: the loop drains everything posted up to its drain.
  if (first && wakeFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
  }
}

size_t LoopInbox::Drain() {
  size_t ran = 0;
  for (;;) {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      // Cleared before taking the calls: a post that comes after this wakes the loop again,
      // and a wake left over from a post this drain already took costs one empty drain.
      if (wakeFd_ >= 0) {
        uint64_t count;
        [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
      }
      if (posted_.empty()) break;
      calls.swap(posted_);
    }
    for (auto& call : calls) {
      try {
        call();
      } catch (const std::exception& failure) {
        Log(std::string("Loop call failed: ") + failure.what());
      }
      ++ran;
    }
  }
  return ran;
}

}  // namespace hokm

namespace hokm {

bool LoopInbox::Pending() {
  std::lock_guard lock(mutex_);
  return !posted_.empty();
}

void LoopInbox::Wait(double seconds) {
  if (seconds <= 0 || Pending()) return;
  if (wakeFd_ < 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  // To the microsecond: the loop's short pauses between frames are fractions of a millisecond.
  pollfd wake{wakeFd_, POLLIN, 0};
  const auto micros = static_cast<long long>(std::ceil(seconds * 1e6));
  const timespec wait{static_cast<time_t>(micros / 1000000),
                      static_cast<long>(micros % 1000000) * 1000};
  ppoll(&wake, 1, &wait, nullptr);
}

}  // namespace hokm
