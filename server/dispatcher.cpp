/*
 * Turns incoming text into jobs and serves them one at a time per connection, in arrival order,
 * while different connections can interleave. Dispatch filters and queues, Push starts a Serve
 * routine when the connection has none, and Serve relays in-game messages itself or awaits Run for
 * the rest. Run checks the sender where needed, calls the handler, finishes the store scope,
 * flushes and then releases the locks. Register the handlers before dispatching, since a request
 * without one is dropped.
 */
#include "server/dispatcher.h"

#include <exception>

#include "platform/runtime/log.h"

namespace hokm::server::detail {
// Just the account id of a request record; every record that names its requester has it.
struct RequesterId {
  std::string userId;
};
}  // namespace hokm::server::detail

namespace hokm::protocol {
HOKM_RECORD(server::detail::RequesterId, HOKM_FIELD(userId));
}  // namespace hokm::protocol

namespace hokm::server {

using protocol::OPCODES;

namespace {

// A negative code becomes a very large size_t, so the single comparison with kCodeCount rejects it
// as well.
size_t Slot(OPCODES code) {
  return static_cast<size_t>(static_cast<int32_t>(code));
}

std::string CodeText(OPCODES code) {
  return std::to_string(static_cast<int32_t>(code));
}

}  // namespace

Dispatcher::Dispatcher(Scheduler& scheduler, RequestContext& context)
    : scheduler_(scheduler), context_(context), owner_(scheduler.NewOwner()) {}

Dispatcher::~Dispatcher() {
  StopAll();
}

// The routines are stopped before lines_ is cleared, as they take their jobs from it.
void Dispatcher::StopAll() {
  context_.locks.Close();
  scheduler_.StopOwned(owner_);
  lines_.clear();
  waiting_ = 0;
}

// For these codes Dispatch reads userId from the data and Run puts it through senderCheck_ before
// the handler. A new request that names its requester must be listed here, or its handler runs
// without that check.
bool Dispatcher::NamesRequester(OPCODES code) {
  switch (code) {
    case OPCODES::Change_Displayname:
    case OPCODES::Friend_Request:
    case OPCODES::Friend_List:
    case OPCODES::Friend_Acsept:
    case OPCODES::Friend_Decline:
    case OPCODES::Add_Leader_Score:
    case OPCODES::Match_Making:
    case OPCODES::Friend_Decline_Game:
    case OPCODES::Cancel_MatchMaking:
    case OPCODES::Friend_Match_Request:
      return true;
    default:
      return false;
  }
}

// A code out of range or not a request is ignored without notice; registering a code again
// replaces its handler.
void Dispatcher::Register(OPCODES code, RequestHandler handler) {
  if (Slot(code) < kCodeCount && protocol::IsRequest(code))
    handlers_[Slot(code)] = std::move(handler);
}

bool Dispatcher::HasHandler(OPCODES code) const {
  return Slot(code) < kCodeCount && handlers_[Slot(code)] != nullptr;
}

const Dispatcher::CodeStats& Dispatcher::Stats(OPCODES code) const {
  static const CodeStats kNone;
  return Slot(code) < kCodeCount ? stats_[Slot(code)] : kNone;
}

void Dispatcher::Dispatch(std::string_view text, int connection) {
  protocol::Envelope envelope = protocol::ReadEnvelope(text);
  if (auto* realtime = std::get_if<protocol::PacketRT>(&envelope)) {
    if (!relay_) return;
    Job job;
    job.relay = std::move(*realtime);
    Push(connection, std::move(job));
    return;
  }
  auto* packet = std::get_if<protocol::Packet>(&envelope);
  if (packet == nullptr || !protocol::IsRequest(packet->OpCode) || !HasHandler(packet->OpCode)) {
    return;
  }
  Job job;
  job.code = packet->OpCode;
  if (NamesRequester(packet->OpCode)) {
    auto requester = protocol::ReadData<detail::RequesterId>(*packet);
    // Without a readable id, or with no check installed, the request is dropped and never served
    // unchecked.
    if (!requester || !senderCheck_) return;
    job.requester = std::move(requester->userId);
  }
  // Moved only now, because ReadData above still needs the packet.
  job.packet = std::move(*packet);
  Push(connection, std::move(job));
}

// Queues internal work behind the connection's requests. It is exempt from the kMaxLine limit, has
// no sender check and is not counted in the statistics.
void Dispatcher::Enqueue(int connection, RequestHandler work) {
  Job job;
  job.work = std::move(work);
  Push(connection, std::move(job));
}

void Dispatcher::Push(int connection, Job job) {
  // An entry in lines_ means a Serve routine is at work, even when its queue is empty because the
  // last job is still running. A fresh insertion is therefore the sign that one must be started.
  auto [it, idle] = lines_.try_emplace(connection);
  if (it->second.jobs.size() >= kMaxLine && !job.work) {
    Log("Request Dropped, Line Full: " + std::to_string(connection));
    return;
  }
  it->second.jobs.push_back(std::move(job));
  ++waiting_;
  // Started last, because Serve may run at once: the job must already be queued, and the line may
  // be erased by the time Start returns, leaving it unusable.
  if (idle) scheduler_.Start(Serve(connection), owner_);
}

// One routine per busy connection works through its line; with a store that answers inline a
// whole line is served before Start returns.
Routine Dispatcher::Serve(int connection) {
  for (;;) {
    // Looked up afresh each round, since lines_ can change while Run is suspended.
    auto it = lines_.find(connection);
    if (it == lines_.end()) co_return;
    if (it->second.jobs.empty()) {
      lines_.erase(it);
      co_return;
    }
    // Taken off the queue before it runs, so kMaxLine limits the waiting jobs alone, while
    // waiting_ still includes the running one until it ends.
    Job job = std::move(it->second.jobs.front());
    it->second.jobs.pop_front();
    if (job.relay) {
      // In-game messages touch no store: relayed in place, in the line's order.
      try {
        relay_(*job.relay, connection);
      } catch (const std::exception& failure) {
        Log(std::string("Relay failed: ") + failure.what());
      }
    } else {
      co_await Run(connection, std::move(job));
    }
    --waiting_;
  }
}

// The one exception boundary of request handling: a failing handler abandons its own request.
Routine Dispatcher::Run(int connection, Job job) {
  Request request(context_, connection, std::move(job.packet));
  bool ok = true;
  try {
    bool serve = true;
    // A refused sender skips the handler but is no failure: ok stays true and the steps below
    // still run.
    if (job.requester) serve = co_await senderCheck_(request, *job.requester);
    if (serve) {
      if (job.work) {
        co_await job.work(request);
      } else {
        co_await handlers_[Slot(job.code)](request);
      }
    }
  } catch (const std::exception& failure) {
    Log("Request " + CodeText(job.code) + " abandoned: " + failure.what());
    ok = false;
  } catch (...) {
    Log("Request " + CodeText(job.code) + " abandoned");
    ok = false;
  }
  // The scope first, the locks after: a request woken by a released lock opens its own scope.
  const bool kept = request.db().Finish(ok);
  if (!kept && context_.db.BatchLost() && context_.batchLost) context_.batchLost();
  // The argument is false in one case: the request wrote, its scope was not kept, and the store
  // answers inline.
  request.Flush(kept || !request.db().wrote() || !request.db().db().AnswersInline());
  // Internal work carries no request code of its own, so counting it would distort another code's
  // figures.
  if (job.work == nullptr) {
    CodeStats& stats = stats_[Slot(job.code)];
    ++stats.requests;
    stats.storeCalls += request.db().operations();
    stats.lastStoreCalls = request.db().operations();
  }
  request.held().Release();
}

}  // namespace hokm::server
