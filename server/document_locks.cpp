/*
 * Grants keys in arrival order through one map, where an entry's presence means the key is taken.
 * An Acquire sorts its keys, and TakeFree walks them until one is busy, then queues there. When a
 * Held lets go, the key passes to the first waiter, which resumes only once the rest of its keys
 * are taken too.
 */
#include "server/document_locks.h"

#include <algorithm>

#include "platform/runtime/scheduler.h"

namespace hokm::server {

std::string DocumentKey(std::string_view collection, std::string_view id) {
  std::string key(collection);
  key.push_back('/');
  key.append(id);
  return key;
}

void DocumentLocks::Held::Release() {
  for (const std::string& key : keys_) locks_->Release(key);
  keys_.clear();
}

DocumentLocks::Acquire::Acquire(DocumentLocks& locks, Held& held, std::vector<std::string> keys)
    : locks_(&locks), held_(&held), keys_(std::move(keys)) {
  // One common order prevents deadlock: requests for {A, B} and {B, A} both try A first.
  // Duplicates must go, since a second try at a key would find it taken by this same request and
  // wait on itself.
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  std::erase_if(keys_, [&](const std::string& key) {
    return std::find(held.keys_.begin(), held.keys_.end(), key) != held.keys_.end();
  });
}

DocumentLocks::Acquire::~Acquire() {
  // Destroyed while waiting: its routine was stopped; it leaves the queue it is in.
  if (!queued_ || next_ >= keys_.size()) return;
  auto it = locks_->entries_.find(keys_[next_]);
  if (it != locks_->entries_.end()) std::erase(it->second.waiters, this);
}

bool DocumentLocks::Acquire::TakeFree() {
  for (; next_ < keys_.size(); ++next_) {
    auto [it, fresh] = locks_->entries_.try_emplace(keys_[next_]);
    if (!fresh) {
      ++locks_->waits_;
      it->second.waiters.push_back(this);
      queued_ = true;
      return false;
    }
    held_->keys_.push_back(keys_[next_]);
  }
  queued_ = false;
  return true;
}

void DocumentLocks::Release(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  if (it->second.waiters.empty() || closed_) {
    entries_.erase(it);
    return;
  }
  // Handed straight to the first waiter: the key stays taken.
  Acquire* next = it->second.waiters.front();
  it->second.waiters.pop_front();
  next->held_->keys_.push_back(key);
  ++next->next_;
  next->queued_ = false;
  // Given A but finding B busy, the waiter is now queued on B and stays asleep.
  if (next->TakeFree() && next->handle_) {
    next->frame_->scheduler->Wake(next->frame_->rootId, next->handle_);
  }
}

}  // namespace hokm::server
