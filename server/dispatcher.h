#pragma once
// Turns one received text into a run of the handler registered for its code. A handler is a
// routine over a Request (server/README.md shows one); a code without a handler, a code that is
// not a request, or a text that is not a readable envelope is dropped without reply.
//
// Order. Each connection has a line: its requests (and in-game messages, and the store work of
// its opening and closing) run one after another in the order they came, the next one starting
// when the one before has ended, so a peer sees answers in the order it asked. Lines of
// different connections overlap while their requests wait on the store.
//
// No lost updates. Requests that change the same document must not interleave their read and
// their write. Two rules keep them apart:
//  - A change that depends on what is stored (a balance, a counter, a list) is made under the
//    loop-side lock of that document (DocumentLocks, keyed by DocumentKey), taken by the handler
//    for every document it will change, in one Lock call before its first write; the keys are
//    taken in sorted order, so two requests never wait on each other. What was read before the
//    lock is read again under it before being changed.
//  - A change that depends on nothing stored (signing an account in or out, a cosmetic choice,
//    the push token) is one SetFields call, atomic in the database, and needs no lock.
//
// Each request all or nothing. On a store that answers inline (SQLite) the request's writes are
// one savepoint inside the frame's transaction, opened at its first write; a request whose store
// work failed, or whose handler threw, is rolled back alone and sends nothing, and the frame's
// other requests commit. Except for one kind of failure: an I/O error makes SQLite itself roll
// back the whole transaction, so the requests that came before it in the frame are undone too;
// their answers are dropped with it (BatchLost, RequestContext::batchLost) and the frame goes on
// in a new transaction, in which the requests after it commit. Savepoints are a stack, so two
// requests' scopes must never interleave. They cannot: a request waits only before its first write
// (for its locks), and every store call after that answers inline, so from its first write to its
// end a request runs without suspending, and no other request's work comes between. Request::Lock
// asserts the order. Handlers await only the store and their locks.
//
// On MongoDB the calls run on the store's workers and a failed request keeps what it wrote
// before failing, each write being its own commit there.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/routine.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/task.h"
#include "protocol/envelope.h"
#include "server/request.h"

namespace hokm::server {

using RequestHandler = std::function<Routine(Request& request)>;
using RelayHandler = std::function<void(const protocol::PacketRT& packet, int connection)>;
// True when `userId` is the account signed in on the request's connection.
using SenderCheck = std::function<Task<bool>(Request& request, const std::string& userId)>;

class Dispatcher {
 public:
  Dispatcher(Scheduler& scheduler, RequestContext& context);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  void Register(protocol::OPCODES code, RequestHandler handler);
  void SetRelay(RelayHandler relay) { relay_ = std::move(relay); }
  void SetSenderCheck(SenderCheck check) { senderCheck_ = std::move(check); }
  bool HasHandler(protocol::OPCODES code) const;

  // Reads the text and puts what it asks for on the connection's line (run at once when the
  // line is free).
  void Dispatch(std::string_view text, int connection);
  // Loop work of a connection that touches the store (its opening, its closing), on its line.
  void Enqueue(int connection, RequestHandler work);
  // Stops every request at its next wait (the server shutting down).
  void StopAll();

  // Requests whose record names the requesting account by userId; they are served only when
  // that account is the one signed in on the sending connection.
  static bool NamesRequester(protocol::OPCODES code);

  // What the requests of one code cost: how many ended and their store calls (each a round
  // trip on a networked store), the last one's on its own.
  struct CodeStats {
    int64_t requests = 0;
    int64_t storeCalls = 0;
    int lastStoreCalls = 0;
  };
  const CodeStats& Stats(protocol::OPCODES code) const;
  // Requests running or waiting on their line, over every connection.
  size_t waiting() const { return waiting_; }
  // Whether the connection's line has work running or waiting.
  bool Busy(int connection) const { return lines_.contains(connection); }

  // The most a line holds; what comes beyond is dropped (and logged), so that a peer flooding
  // requests at a slow store cannot grow the server without bound.
  static constexpr size_t kMaxLine = 256;

 private:
  static constexpr size_t kCodeCount = 128;
  struct Job {
    protocol::OPCODES code = protocol::OPCODES::None;
    protocol::Packet packet;
    std::optional<protocol::PacketRT> relay;
    RequestHandler work;  // lifecycle work; requests use their code's handler
    std::optional<std::string> requester;
  };
  struct Line {
    std::deque<Job> jobs;
  };

  void Push(int connection, Job job);
  Routine Serve(int connection);
  Routine Run(int connection, Job job);

  Scheduler& scheduler_;
  RequestContext& context_;
  uint64_t owner_;
  std::array<RequestHandler, kCodeCount> handlers_{};
  std::array<CodeStats, kCodeCount> stats_{};
  RelayHandler relay_;
  SenderCheck senderCheck_;
  std::unordered_map<int, Line> lines_;
  size_t waiting_ = 0;
};

}  // namespace hokm::server
