#pragma once
#include <cstdint>

#include "platform/runtime/loop_inbox.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scheduler.h"
#include "platform/store/document_store.h"

namespace hokm::server {

// The number of connections this process holds, kept in the "Stats" document for outside
// monitoring. It counts connections, signed in or not. The count is kept here and written
// whenever it changed, one write at a time, so that connections coming and going at once
// neither wait on each other nor lose a change (only this process writes the document).
class OnlineCounter {
 public:
  OnlineCounter(store::DocumentStore& db, LoopInbox* inbox, Scheduler& scheduler)
      : db_(db), inbox_(inbox), scheduler_(scheduler), owner_(scheduler.NewOwner()) {}
  ~OnlineCounter() { scheduler_.StopOwned(owner_); }
  OnlineCounter(const OnlineCounter&) = delete;
  OnlineCounter& operator=(const OnlineCounter&) = delete;

  // Sets the count to 0 at start: the connections of an earlier run are gone.
  store::Status Reset();
  void AddOnlines() { Change(+1); }
  void DecOnlines() { Change(-1); }
  int32_t count() const { return count_; }

 private:
  void Change(int delta);
  Routine Publish();

  store::DocumentStore& db_;
  LoopInbox* inbox_;
  Scheduler& scheduler_;
  uint64_t owner_;
  int32_t count_ = 0;
  int32_t stored_ = 0;
  bool publishing_ = false;
};

}  // namespace hokm::server
