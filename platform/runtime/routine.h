#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hokm {

class Scheduler;

// What every routine frame of a scheduler carries, a Routine's and a Task's alike: the scheduler
// that resumes it, the root routine it belongs to (stopping the root destroys the whole chain),
// the frame to hand control back to when it ends, and the exception it ended with.
struct RoutineFrame {
  Scheduler* scheduler = nullptr;
  uint64_t rootId = 0;
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
};

// Makes `child` a child of the frame `parent` awaits it from, and returns it to run next.
template <typename C, typename P>
std::coroutine_handle<> StartChild(std::coroutine_handle<C> child,
                                   std::coroutine_handle<P> parent) noexcept {
  RoutineFrame& frame = child.promise();
  frame.scheduler = parent.promise().scheduler;
  frame.rootId = parent.promise().rootId;
  frame.continuation = parent;
  return child;
}

// A routine is a lazily started C++20 coroutine run by a Scheduler. Inside it, co_await:
//   WaitForSeconds{t}   - t seconds of game time (scaled by the time scale)
//   WaitRealtime{t}     - t seconds of real time (unaffected by the time scale)
//   NextFrame{}         - the next frame
//   SomeRoutine(...)    - another routine, run as a child; its exception rethrows here
//   SomeTask(...)       - a Task<T> (task.h), run as a child; gives its value
//   scheduler.Join(h)   - a routine started elsewhere, until it ends or is stopped
// Waits never resume in the frame that started them: a wait of 0 s lasts until the next frame.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // A child hands control back to the frame that awaits it; a root stays suspended at its end
  // and the scheduler collects it once resume() returns.
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      if (auto next = h.promise().continuation) return next;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };

  struct promise_type : RoutineFrame {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Awaiting a routine object runs it as a child of the awaiting routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    return StartChild(handle_, parent);
  }
  void await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    Suspend(h.promise(), h);
  }
  void await_resume() const noexcept {}
  void Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const;
};

struct WaitRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    Suspend(h.promise(), h);
  }
  void await_resume() const noexcept {}
  void Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    Suspend(h.promise(), h);
  }
  void await_resume() const noexcept {}
  void Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const;
};

}  // namespace hokm
