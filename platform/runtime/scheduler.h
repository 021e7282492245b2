#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/routine.h"

namespace hokm {

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct TimerHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class TimeKind { kGame, kReal };

// Runs routines, delayed calls and per-frame updates on one thread. Time is passed in: each
// Advance is one frame of the given real duration; game time moves by that duration times the
// time scale. Nothing here reads a clock, so tests and the simulator advance it instantly.
//
// Every routine, delayed call and update may carry an owner token (a scene, a table); StopOwned
// cancels all of an owner's work at once.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The process-wide scheduler of the frame loop.
  static Scheduler& Instance();
  // Drops every routine, call and update of the process-wide scheduler and resets its clocks.
  static void ResetInstance();

  uint64_t NewOwner() { return ++lastOwner_; }

  // Starts a routine: it runs at once up to its first wait.
  RoutineHandle Start(Routine routine, uint64_t owner = 0);
  // Stops a routine (and the children it awaits). A routine that stops itself ends at its next
  // wait. Stopping a routine that has ended is harmless.
  void Stop(RoutineHandle handle);
  bool IsRunning(RoutineHandle handle) const;
  void StopOwned(uint64_t owner);

  // Calls fn after `seconds` of game or real time (at the earliest on the next frame).
  TimerHandle Invoke(std::function<void()> fn, double seconds, TimeKind kind = TimeKind::kGame,
                     uint64_t owner = 0);
  void CancelInvoke(TimerHandle handle);

  // Runs fn every frame (after the frame's clocks advance, before routines resume) with the
  // frame's scaled delta.
  uint64_t AddUpdate(std::function<void(double)> fn, uint64_t owner = 0);
  void RemoveUpdate(uint64_t id);

  // Awaitable: resumes the awaiting routine when `handle` ends or is stopped.
  struct JoinAwaiter {
    Scheduler* scheduler;
    uint64_t id;
    bool await_ready() const noexcept { return !scheduler->IsRunning({id}); }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
      Suspend(h.promise(), h);
    }
    void await_resume() const noexcept {}
    void Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const;
  };
  JoinAwaiter Join(RoutineHandle handle) { return {this, handle.id}; }

  // One frame of `realDelta` seconds.
  void Advance(double realDelta);

  // Real seconds from now until something is due (0 when a frame waiter is pending), or
  // nothing when no routine or call can ever wake (game waits under a time scale of 0 count as
  // never). Per-frame updates are not counted: they run whenever a frame runs.
  std::optional<double> NextWakeupDelay() const;
  // Virtual clock: advances frame by frame, each jumping straight to the next wake-up, until
  // nothing is due or `maxSeconds` of real time have passed. Returns the real time advanced.
  double RunUntilIdle(double maxSeconds = 1e12);

  double time() const { return gameTime_; }
  double realtime() const { return realTime_; }
  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  int64_t frameCount() const { return frameCount_; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  size_t RoutineCount() const { return roots_.size(); }

  // Resumes `h`, a suspended frame of root routine `rootId`, now; nothing when that routine has
  // ended or been stopped meanwhile. For awaiters whose wait ends outside the scheduler (a store
  // answer, a lock handed over), called on the scheduler's thread.
  void Wake(uint64_t rootId, std::coroutine_handle<> h);

  // Used by the awaiters.
  void AddWait(TimeKind kind, double seconds, uint64_t rootId, std::coroutine_handle<> h);
  void AddFrameWait(uint64_t rootId, std::coroutine_handle<> h);

 private:
  struct Root {
    Routine::Handle handle;
    uint64_t owner = 0;
    bool stopRequested = false;
    std::vector<std::pair<uint64_t, std::coroutine_handle<>>> joiners;
  };
  struct Timer {
    uint64_t rootId = 0;             // resumes a routine when set...
    std::coroutine_handle<> resume;  // ...at this point
    std::function<void()> call;      // ...otherwise calls this
    uint64_t owner = 0;
    uint64_t timerId = 0;
  };
  using Timeline = std::map<std::pair<double, uint64_t>, Timer>;
  struct Update {
    std::function<void(double)> fn;
    uint64_t owner = 0;
  };

  void Resume(uint64_t rootId, std::coroutine_handle<> h);
  void Finish(uint64_t rootId);
  void RunDue(Timeline& timeline, double now);
  void Destroy(uint64_t rootId);

  std::unordered_map<uint64_t, Root> roots_;
  Timeline game_, real_;
  std::unordered_map<uint64_t, std::pair<TimeKind, std::pair<double, uint64_t>>> timerIndex_;
  std::vector<std::pair<uint64_t, std::coroutine_handle<>>> frameWaiters_;
  std::map<uint64_t, Update> updates_;
  std::vector<uint64_t> running_;  // roots being resumed, innermost last
  uint64_t lastId_ = 0, lastSeq_ = 0, lastOwner_ = 0;
  double gameTime_ = 0, realTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  int64_t frameCount_ = 0;
};

}  // namespace hokm
