/*
 * Runs the trump countdown as a single routine: StartTimer stops the previous one before it starts
 * the next, Countdown shows each second through Show, and at 0 a random suit goes to hokmButton_.
 */
#include "engine/table/hokm_timer.h"

#include "engine/rules/card_type.h"
#include "platform/runtime/random.h"

namespace hokm {

HokmTimer::HokmTimer(Scheduler& scheduler, Random& rng, std::function<void(int)> hokmButton,
                     uint64_t owner)
    : scheduler_(scheduler), rng_(rng), hokmButton_(std::move(hokmButton)), owner_(owner) {}

HokmTimer::~HokmTimer() {
  scheduler_.Stop(running_);
}

bool HokmTimer::IsRunning() const {
  return scheduler_.IsRunning(running_);
}

void HokmTimer::Start(bool offline, int seconds) {
  if (offline) {
    shown = false;
    if (changed) changed();
    return;
  }
  StartTimer(true, seconds);
}

void HokmTimer::StartTimer(bool start, int timeto) {
  timeForstat = timeto;
  scheduler_.Stop(running_);
  running_ = {};
  if (!start) {
    hokmPanel = false;
    if (changed) changed();
    return;
  }
  shown = true;
  running_ = scheduler_.Start(Countdown(), owner_);
}

void HokmTimer::Show(int v) {
  remaining = v;
  // 5 of 20 seconds left gives 0.25; a total of 0 gives 0 instead of a division by zero.
  imgprogress = timeForstat > 0 ? static_cast<float>(v) / timeForstat : 0.0f;
  txttimer = std::to_string(v);
  if (changed) changed();
}

Routine HokmTimer::Countdown() {
  for (int v = timeForstat;; --v) {
    Show(v);
    if (v <= 0) {
      // Cleared before the callback, which may call StartTimer: Stop then gets an empty handle,
      // not the routine running here.
      running_ = {};
      if (hokmButton_) hokmButton_(rng_.Range(0, kSuitCount));
      co_return;
    }
    co_await WaitRealtime{1};
  }
}

}  // namespace hokm
