/*
 * Resumes coroutines and calls plain functions as slices of time are fed in through Advance.
 * Awaiters park a handle with its root id in the frame list, a timeline or a root's joiners, and
 * Resume later looks the root up before touching the handle. That lookup lets entries of a stopped
 * routine stay queued until they come up and are dropped. After a resume the root is collected if
 * it has finished or was asked to stop, which in turn resumes its joiners.
 */
#include "platform/runtime/scheduler.h"

#include <memory>
#include <string>

#include "platform/runtime/log.h"

namespace hokm {
namespace {
// Waits shorter than this are frame waits; timers this close to due count as due, so that a
// virtual clock that jumps to a wake-up never lands a rounding error short of it.
constexpr double kEpsilon = 1e-9;

void ReportError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log(std::string("Routine error: ") + e.what());
  } catch (...) {
    Log("Routine error: unknown exception");
  }
}

std::unique_ptr<Scheduler>& InstancePtr() {
  static std::unique_ptr<Scheduler> instance = std::make_unique<Scheduler>();
  return instance;
}
}  // namespace

void WaitForSeconds::Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const {
  frame.scheduler->AddWait(TimeKind::kGame, seconds, frame.rootId, h);
}
void WaitRealtime::Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const {
  frame.scheduler->AddWait(TimeKind::kReal, seconds, frame.rootId, h);
}
void NextFrame::Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const {
  frame.scheduler->AddFrameWait(frame.rootId, h);
}
void Scheduler::JoinAwaiter::Suspend(RoutineFrame& frame, std::coroutine_handle<> h) const {
  // await_ready has just seen this id running, so the subscript finds an existing root and does
  // not create an empty one.
  scheduler->roots_[id].joiners.emplace_back(frame.rootId, h);
}

void Scheduler::Wake(uint64_t rootId, std::coroutine_handle<> h) {
  Resume(rootId, h);
}

Scheduler& Scheduler::Instance() {
  return *InstancePtr();
}
void Scheduler::ResetInstance() {
  InstancePtr() = std::make_unique<Scheduler>();
}

Scheduler::~Scheduler() {
  // Destroying a root's frame also destroys the children whose Routine or Task objects it holds.
  // Joiners are not resumed here.
  for (auto& [id, root] : roots_) root.handle.destroy();
}

RoutineHandle Scheduler::Start(Routine routine, uint64_t owner) {
  if (!routine) return {};
  Routine::Handle h = routine.Release();
  const uint64_t id = ++lastId_;
  h.promise().scheduler = this;
  h.promise().rootId = id;
  // Registered before the first resume, because Resume ignores unknown ids. A routine without
  // waits ends inside this call, so the returned handle may already name a finished one.
  roots_[id] = Root{h, owner, false, {}};
  Resume(id, h);
  return {id};
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  auto it = roots_.find(handle.id);
  return it != roots_.end() && !it->second.stopRequested;
}

void Scheduler::Stop(RoutineHandle handle) {
  auto it = roots_.find(handle.id);
  if (it == roots_.end()) return;
  // Resumes nest: if A starts B and B stops A, both are listed here, so the whole stack is
  // searched and not just its innermost entry.
  for (uint64_t r : running_) {
    if (r == handle.id) {
      // Its frame is executing: destroy it when it next suspends.
      it->second.stopRequested = true;
      return;
    }
  }
  Destroy(handle.id);
}

void Scheduler::StopOwned(uint64_t owner) {
  // 0 is the default owner, so it must not match or all unowned work would be cancelled.
  if (owner == 0) return;
  std::vector<uint64_t> ids;
  for (auto& [id, root] : roots_)
    if (root.owner == owner) ids.push_back(id);
  // Stopping erases from roots_ and may resume joiners that start new routines, hence the ids
  // collected beforehand.
  for (uint64_t id : ids) Stop({id});
  for (auto* timeline : {&game_, &real_}) {
    for (auto it = timeline->begin(); it != timeline->end();) {
      if (it->second.owner == owner && !it->second.rootId) {
        timerIndex_.erase(it->second.timerId);
        it = timeline->erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto it = updates_.begin(); it != updates_.end();)
    it = it->second.owner == owner ? updates_.erase(it) : std::next(it);
}

// A delay of 0 asked for at time 5 is stored as due at 5.000000002, beyond the 1e-9 slack of
// RunDue, so a call that invokes itself again waits for a later frame.
TimerHandle Scheduler::Invoke(std::function<void()> fn, double seconds, TimeKind kind,
                              uint64_t owner) {
  auto& timeline = kind == TimeKind::kGame ? game_ : real_;
  const double now = kind == TimeKind::kGame ? gameTime_ : realTime_;
  const uint64_t timerId = ++lastId_;
  // A call is never due in the frame that asked for it.
  const double at = now + (seconds > kEpsilon ? seconds : kEpsilon * 2);
  // The sequence number keeps equal due times distinct and runs them in the order they were
  // requested.
  auto key = std::make_pair(at, ++lastSeq_);
  timeline.emplace(key, Timer{0, {}, std::move(fn), owner, timerId});
  timerIndex_[timerId] = {kind, key};
  return {timerId};
}

void Scheduler::CancelInvoke(TimerHandle handle) {
  auto it = timerIndex_.find(handle.id);
  if (it == timerIndex_.end()) return;
  (it->second.first == TimeKind::kGame ? game_ : real_).erase(it->second.second);
  timerIndex_.erase(it);
}

uint64_t Scheduler::AddUpdate(std::function<void(double)> fn, uint64_t owner) {
  const uint64_t id = ++lastId_;
  updates_[id] = Update{std::move(fn), owner};
  return id;
}

void Scheduler::RemoveUpdate(uint64_t id) {
  updates_.erase(id);
}

void Scheduler::AddWait(TimeKind kind, double seconds, uint64_t rootId, std::coroutine_handle<> h) {
  // Put on the timeline, a zero wait would be due again within the same RunDue pass, and a loop of
  // such waits would never leave the frame.
  if (seconds <= kEpsilon) {
    AddFrameWait(rootId, h);
    return;
  }
  auto& timeline = kind == TimeKind::kGame ? game_ : real_;
  const double now = kind == TimeKind::kGame ? gameTime_ : realTime_;
  timeline.emplace(std::make_pair(now + seconds, ++lastSeq_), Timer{rootId, h, {}, 0, 0});
}

void Scheduler::AddFrameWait(uint64_t rootId, std::coroutine_handle<> h) {
  frameWaiters_.emplace_back(rootId, h);
}

void Scheduler::Resume(uint64_t rootId, std::coroutine_handle<> h) {
  auto it = roots_.find(rootId);
  if (it == roots_.end() || it->second.stopRequested) return;
  running_.push_back(rootId);
  h.resume();
  running_.pop_back();
  // The resumed code may have started or stopped routines, which can invalidate the earlier
  // iterator.
  it = roots_.find(rootId);
  if (it == roots_.end()) return;
  // A requested stop wins over completion, so an exception that ends a stopped root is not
  // reported.
  if (it->second.stopRequested) {
    Destroy(rootId);
  } else if (it->second.handle.done()) {
    Finish(rootId);
  }
}

void Scheduler::Finish(uint64_t rootId) {
  auto it = roots_.find(rootId);
  if (it == roots_.end()) return;
  if (auto error = it->second.handle.promise().error) ReportError(error);
  Destroy(rootId);
}

void Scheduler::Destroy(uint64_t rootId) {
  auto it = roots_.find(rootId);
  if (it == roots_.end()) return;
  // The root leaves the map before its frame is destroyed, so destructors and joiners that call
  // back in already see it as ended. Joiners resume synchronously, before Destroy returns.
  Root root = std::move(it->second);
  roots_.erase(it);
  root.handle.destroy();
  for (auto& [joinerRoot, h] : root.joiners) Resume(joinerRoot, h);
}

void Scheduler::RunDue(Timeline& timeline, double now) {
  while (!timeline.empty()) {
    auto it = timeline.begin();
    if (it->first.first > now + kEpsilon) break;
    Timer timer = std::move(it->second);
    // Removed before it runs, since the work may add or cancel timers; the next round reads
    // begin() afresh for the same reason.
    timeline.erase(it);
    if (timer.rootId) {
      Resume(timer.rootId, timer.resume);
      continue;
    }
    timerIndex_.erase(timer.timerId);
    try {
      timer.call();
    } catch (...) {
      ReportError(std::current_exception());
    }
  }
}

void Scheduler::Advance(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  ++frameCount_;
  unscaledDeltaTime_ = realDelta;
  deltaTime_ = realDelta * timeScale_;
  realTime_ += unscaledDeltaTime_;
  gameTime_ += deltaTime_;

  // Updates added during this loop first run in the next frame, and ones removed by an earlier
  // update are skipped by the lookup.
  std::vector<uint64_t> updateIds;
  updateIds.reserve(updates_.size());
  for (auto& [id, update] : updates_) updateIds.push_back(id);
  for (uint64_t id : updateIds) {
    auto it = updates_.find(id);
    if (it == updates_.end()) continue;
    auto fn = it->second.fn;  // the update may remove itself
    try {
      fn(deltaTime_);
    } catch (...) {
      ReportError(std::current_exception());
    }
  }

  // Taken out first so that a routine awaiting NextFrame again lands in the emptied list and waits
  // for the following frame.
  auto waiters = std::move(frameWaiters_);
  frameWaiters_.clear();
  for (auto& [rootId, h] : waiters) Resume(rootId, h);
  RunDue(real_, realTime_);
  RunDue(game_, gameTime_);
}

std::optional<double> Scheduler::NextWakeupDelay() const {
  if (!frameWaiters_.empty()) return 0.0;
  std::optional<double> best;
  auto consider = [&](double d) {
    if (d < 0) d = 0;
    if (!best || d < *best) best = d;
  };
  if (!real_.empty()) consider(real_.begin()->first.first - realTime_);
  // Game time is converted to real time: 1 game second at scale 0.5 is 2 real seconds. Scale 0 is
  // left out, which also avoids dividing by it.
  if (!game_.empty() && timeScale_ > 0)
    consider((game_.begin()->first.first - gameTime_) / timeScale_);
  return best;
}

double Scheduler::RunUntilIdle(double maxSeconds) {
  double elapsed = 0;
  while (auto delay = NextWakeupDelay()) {
    // With a limit of 1, 0.7 elapsed and the next wake-up 0.5 away, only the remaining 0.3 is
    // advanced.
    if (elapsed + *delay > maxSeconds) {
      Advance(maxSeconds - elapsed);
      return maxSeconds;
    }
    Advance(*delay);
    elapsed += *delay;
  }
  return elapsed;
}

}  // namespace hokm
