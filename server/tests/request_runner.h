#pragma once
// Runs one request's routine against a store without the server: the request context, its
// locks and a scheduler, pumped (through the loop's inbox when the store answers on workers)
// until the routine ends, then ended as the dispatcher ends a request (its writes kept unless a
// call failed, its sends flushed).
#include <functional>

#include "platform/runtime/loop_inbox.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scheduler.h"
#include "server/connection_registry.h"
#include "server/document_locks.h"
#include "server/outbox.h"
#include "server/request.h"

namespace hokm::server::testing {

// An outbox that drops what is sent.
class NullOutbox : public Outbox {
 public:
  void Send(int, const protocol::Packet&, bool) override {}
  void SendRT(int, const protocol::PacketRT&, bool) override {}
};

class RequestRunner {
 public:
  using Body = std::function<Routine(Request& request)>;

  RequestRunner(store::DocumentStore& db, Outbox& outbox, ConnectionRegistry& connections)
      : context_{db, &inbox_, outbox, connections, locks_, {}} {}

  // Runs `body` as one request of `connection`; false when it did not end (a lost wake-up).
  bool Run(Body body, int connection = -1) {
    Request request(context_, connection, {});
    bool done = false;
    scheduler_.Start(Wrap(std::move(body), request, &done));
    for (int rounds = 0; !done && rounds < 100000; ++rounds) {
      inbox_.Wait(0.01);
      inbox_.Drain();
    }
    const bool kept = request.db().Finish();
    request.Flush(kept || !request.db().wrote() || !request.db().db().AnswersInline());
    return done;
  }

  Scheduler& scheduler() { return scheduler_; }
  LoopInbox& inbox() { return inbox_; }

 private:
  static Routine Wrap(Body body, Request& request, bool* done) {
    co_await body(request);
    *done = true;
  }

  LoopInbox inbox_;
  DocumentLocks locks_;
  RequestContext context_;
  Scheduler scheduler_;
};

}  // namespace hokm::server::testing
