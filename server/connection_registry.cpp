#include "server/connection_registry.h"

namespace hokm::server {

bool ConnectionRegistry::Add(int id) {
  if (!indexById_.emplace(id, list_.size()).second) return false;
  list_.push_back(Connection{id, ++lastGeneration_});
  return true;
}

bool ConnectionRegistry::Remove(int id) {
  auto found = indexById_.find(id);
  if (found == indexById_.end()) return false;
  const size_t slot = found->second;
  indexById_.erase(found);
  if (slot + 1 != list_.size()) {
    list_[slot] = list_.back();
    indexById_[list_[slot].id] = slot;
  }
  list_.pop_back();
  return true;
}

Connection* ConnectionRegistry::Find(int id) {
  auto found = indexById_.find(id);
  return found == indexById_.end() ? nullptr : &list_[found->second];
}

const Connection* ConnectionRegistry::Find(int id) const {
  auto found = indexById_.find(id);
  return found == indexById_.end() ? nullptr : &list_[found->second];
}

}  // namespace hokm::server
