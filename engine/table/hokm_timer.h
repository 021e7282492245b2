#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/routine.h"
#include "platform/runtime/scheduler.h"

namespace hokm {

class Random;

// The countdown on seat 0's trump panel in robot and online games. It counts whole seconds of
// real time (a slowed or sped-up table does not stretch it) and, when it runs out, names a
// random trump suit 0..3 through `hokmButton` - never a no-trump variant.
class HokmTimer {
 public:
  HokmTimer(Scheduler& scheduler, Random& rng, std::function<void(int choice)> hokmButton,
            uint64_t owner = 0);
  ~HokmTimer();
  HokmTimer(const HokmTimer&) = delete;
  HokmTimer& operator=(const HokmTimer&) = delete;

  // Start of the component: offline it hides itself; otherwise it counts down `seconds`.
  void Start(bool offline, int seconds);
  // Sets the total to `timeto`; `start` false stops a running countdown and hides the panel,
  // true starts a new countdown.
  void StartTimer(bool start, int timeto);
  bool IsRunning() const;

  // Called after every change of the shown state.
  std::function<void()> changed;

  // Shown state.
  bool shown = true;       // the timer itself
  bool hokmPanel = false;  // the trump panel it hides when stopped
  float imgprogress = 1;   // radial fill, remaining / total
  std::string txttimer;    // remaining whole seconds
  int timeForstat = 0;     // total seconds
  int remaining = 0;

 private:
  Routine Countdown();
  void Show(int v);

  Scheduler& scheduler_;
  Random& rng_;
  std::function<void(int)> hokmButton_;
  uint64_t owner_;
  RoutineHandle running_;
};

}  // namespace hokm
