#pragma once
// Where workers hand results back to the frame loop. A worker posts a call; the loop runs it on
// its own thread the next time it drains the inbox. The inbox's descriptor becomes readable as
// soon as something is posted, so a loop that waits on its socket can wait on this too and wake
// at once instead of at the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace hokm {

class LoopInbox {
 public:
  LoopInbox();
  ~LoopInbox();
  LoopInbox(const LoopInbox&) = delete;
  LoopInbox& operator=(const LoopInbox&) = delete;

  // Any thread. The call runs on the loop's thread, in the order of posting.
  void Post(std::function<void()> call);
  // The loop's thread: runs everything posted so far (and what those calls post meanwhile);
  // returns how many calls ran. An exception of a call is logged and the others still run.
  size_t Drain();
  // Whether calls wait to be drained.
  bool Pending();
  // Sleeps until something is posted or `seconds` have passed.
  void Wait(double seconds);
  // Readable while calls wait to be drained; -1 when the system gave no descriptor (the loop
  // then notices posted calls at its next frame).
  int wakeDescriptor() const { return wakeFd_; }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  int wakeFd_ = -1;
};

}  // namespace hokm
