#pragma once
#include "platform/store/document_store.h"

namespace hokm::server {

// The number of connections this process holds, kept in the "Stats" document for outside
// monitoring. It counts connections, signed in or not.
class OnlineCounter {
 public:
  explicit OnlineCounter(store::DocumentStore& db) : db_(db) {}

  // Sets the count to 0 at start: the connections of an earlier run are gone.
  store::Status Reset();
  void AddOnlines() { Change(+1); }
  void DecOnlines() { Change(-1); }

 private:
  void Change(int delta);

  store::DocumentStore& db_;
};

}  // namespace hokm::server
