#pragma once
// A routine that gives a value: `T x = co_await SomeTask(...)` inside a Routine or another Task.
// Lazily started like a Routine, it runs as a child of the frame that awaits it, inside the same
// root (stopping the root destroys it too), and may await everything a Routine may. An exception
// that ends it rethrows at the co_await. Not for Scheduler::Start: only a Routine is a root.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

#include "platform/runtime/routine.h"

namespace hokm {

template <typename T>
class [[nodiscard]] Task {
 public:
  struct promise_type : RoutineFrame {
    std::optional<T> value;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    Routine::FinalAwaiter final_suspend() noexcept { return {}; }
    template <typename U>
    void return_value(U&& result) {
      value.emplace(std::forward<U>(result));
    }
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&&) = delete;
  Task(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    return StartChild(handle_, parent);
  }
  T await_resume() {
    auto& p = handle_.promise();
    if (p.error) std::rethrow_exception(p.error);
    return std::move(*p.value);
  }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace hokm
