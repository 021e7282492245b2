#pragma once
// One request being handled: what came in, on which connection, the store session its calls go
// through, the document locks it holds, and how it answers. The dispatcher makes one per request
// and hands it to the handler by reference; it lives until the handler's routine has ended.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/loop_inbox.h"
#include "platform/store/store_session.h"
#include "protocol/envelope.h"
#include "server/connection_registry.h"
#include "server/document_locks.h"
#include "server/outbox.h"

namespace hokm::server {

// What every request shares: set up once by the server.
struct RequestContext {
  store::DocumentStore& db;
  LoopInbox* inbox;
  Outbox& outbox;
  ConnectionRegistry& connections;
  DocumentLocks& locks;
  // Called when a request's failure has undone the whole batch of its frame (BatchLost).
  std::function<void()> batchLost;
};

class Request {
 public:
  Request(RequestContext& context, int connection, protocol::Packet packet);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  const protocol::Packet& packet() const { return packet_; }
  int connection() const { return connection_; }
  // Every store call of the request goes through here.
  store::StoreSession& db() { return db_; }

  // Awaitable: takes the locks on `keys` (DocumentKey) for the rest of the request. Once per
  // request, before its first write; the dispatcher checks both.
  DocumentLocks::Acquire Lock(std::vector<std::string> keys);

  // Answers on the requesting connection, unless it has closed since the request came in.
  // Everything a request sends (answers and notices to others) is held until it ends, then
  // handed to the outbox in the order sent; a request whose writes were rolled back sends
  // nothing.
  template <protocol::IsRecord T>
  void Reply(protocol::OPCODES code, const T& record) {
    Send(protocol::MakePacket(code, record));
  }
  void Reply(protocol::OPCODES code, std::string text = {}) {
    Send(protocol::MakePacket(code, std::move(text)));
  }
  void ReplyCode(protocol::OPCODES code, int32_t error) { Reply(code, std::to_string(error)); }
  void Send(const protocol::Packet& packet, bool reliable = true);
  // A notice to another connection (a message delivered live, a room's news).
  void Notify(int connection, const protocol::Packet& packet, bool reliable = true);
  void NotifyRT(int connection, const protocol::PacketRT& packet, bool reliable = true);
  // Runs `effect` when the request ends with its writes kept (with its sends), never when they
  // are rolled back: for state outside the store that must follow the store's writes.
  void OnKept(std::function<void()> effect) { kept_.push_back(std::move(effect)); }
  // Hands the held sends to the outbox (or drops them) and runs the OnKept effects (or drops
  // them); called by the dispatcher at the end.
  void Flush(bool send);

  // Whether the requesting connection is still the one the request came from.
  bool connected() const;
  RequestContext& context() { return context_; }
  // How many Lock calls the request made (the dispatcher allows one).
  int lockCalls() const { return lockCalls_; }
  DocumentLocks::Held& held() { return held_; }

 private:
  RequestContext& context_;
  int connection_;
  uint64_t generation_ = 0;
  protocol::Packet packet_;
  store::StoreSession db_;
  DocumentLocks::Held held_;
  int lockCalls_ = 0;
  struct HeldSend {
    int connection = -1;
    bool reliable = true;
    bool realtime = false;
    protocol::Packet packet;
    protocol::PacketRT packetRT;
  };
  std::vector<HeldSend> sends_;
  std::vector<std::function<void()>> kept_;
};

}  // namespace hokm::server
