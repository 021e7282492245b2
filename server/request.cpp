/*
 * Carries one request from arrival to end: it remembers which connection asked, takes the document
 * locks once, and collects packets and effects until Flush releases or drops them. Nothing reaches
 * the outbox before Flush, so a handler can answer at any point and the answer is still discarded
 * if the writes are rolled back.
 */
#include "server/request.h"

#include <cassert>

namespace hokm::server {

Request::Request(RequestContext& context, int connection, protocol::Packet packet)
    : context_(context),
      connection_(connection),
      packet_(std::move(packet)),
      db_(context.db, context.inbox),
      held_(context.locks) {
  // A connection number alone does not identify the requester: connected() also compares this
  // generation, so a later connection under the same number gets no answer meant for the earlier
  // one.
  if (const Connection* live = context.connections.Find(connection)) {
    generation_ = live->generation;
  }
}

DocumentLocks::Acquire Request::Lock(std::vector<std::string> keys) {
  // One acquisition of sorted keys is what keeps two requests from waiting on each other; no
  // wait after the first write is what keeps each request's writes in a scope of their own.
  assert(lockCalls_ == 0 && "a request takes its locks in one Lock call");
  assert(!db_.wrote() && "a request takes its locks before its first write");
  ++lockCalls_;
  return DocumentLocks::Acquire(context_.locks, held_, std::move(keys));
}

bool Request::connected() const {
  const Connection* live = context_.connections.Find(connection_);
  return live != nullptr && live->generation == generation_;
}

void Request::Send(const protocol::Packet& packet, bool reliable) {
  // The check is made when the packet is queued and is not repeated in Flush.
  if (connected()) Notify(connection_, packet, reliable);
}

void Request::Notify(int connection, const protocol::Packet& packet, bool reliable) {
  HeldSend& held = sends_.emplace_back();
  held.connection = connection;
  held.reliable = reliable;
  held.packet = packet;
}

void Request::NotifyRT(int connection, const protocol::PacketRT& packet, bool reliable) {
  HeldSend& held = sends_.emplace_back();
  held.connection = connection;
  held.reliable = reliable;
  held.realtime = true;
  held.packetRT = packet;
}

void Request::Flush(bool send) {
  // Both lists are moved out first, so an effect that queues something does not change the vector
  // being walked.
  std::vector<HeldSend> sends = std::move(sends_);
  sends_.clear();
  std::vector<std::function<void()>> kept = std::move(kept_);
  kept_.clear();
  if (!send) return;
  for (auto& effect : kept) effect();
  for (const HeldSend& held : sends) {
    if (held.realtime) {
      context_.outbox.SendRT(held.connection, held.packetRT, held.reliable);
    } else {
      context_.outbox.Send(held.connection, held.packet, held.reliable);
    }
  }
}

}  // namespace hokm::server
