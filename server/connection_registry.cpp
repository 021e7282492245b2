/*
 * Keeps live connections in a dense vector, with one map from connection id to vector slot and
 * another from account to connection id. Each change must leave all three in agreement: an account
 * is signed in on at most one connection, and both sides of that link are set and cleared
 * together.
 */
#include "server/connection_registry.h"

namespace hokm::server {

bool ConnectionRegistry::Add(int id) {
  // list_.size() is the slot that push_back fills next.
  if (!indexById_.emplace(id, list_.size()).second) return false;
  list_.push_back(Connection{id, ++lastGeneration_});
  return true;
}

bool ConnectionRegistry::Remove(int id) {
  auto found = indexById_.find(id);
  if (found == indexById_.end()) return false;
  // Must come before the id leaves indexById_, because ClearAccount finds the connection through
  // it.
  ClearAccount(id);
  const size_t slot = found->second;
  indexById_.erase(found);
  // Removing slot 0 of three moves slot 2 into it and repoints the moved id. When the last entry
  // itself is removed this is skipped, as it would put the erased id back in the index.
  if (slot + 1 != list_.size()) {
    list_[slot] = list_.back();
    indexById_[list_[slot].id] = slot;
  }
  list_.pop_back();
  return true;
}

// The pointer leads into list_ and must not be kept across a change to the registry.
const std::string* ConnectionRegistry::AccountOf(int id) const {
  const Connection* connection = Find(id);
  return connection == nullptr || connection->userId.empty() ? nullptr : &connection->userId;
}

std::optional<int> ConnectionRegistry::ConnectionOf(const std::string& userId) const {
  auto found = connectionByAccount_.find(userId);
  if (found == connectionByAccount_.end()) return std::nullopt;
  return found->second;
}

void ConnectionRegistry::SetAccount(int id, const std::string& userId) {
  Connection* connection = Find(id);
  if (connection == nullptr || userId.empty()) return;
  // Both old links go first: this connection's former account, then the account's former
  // connection.
  ClearAccount(id);
  if (auto elsewhere = ConnectionOf(userId)) ClearAccount(*elsewhere);
  connection->userId = userId;
  connectionByAccount_[userId] = id;
}

void ConnectionRegistry::ClearAccount(int id) {
  Connection* connection = Find(id);
  if (connection == nullptr || connection->userId.empty()) return;
  // Erased before the clear, since userId is the key.
  connectionByAccount_.erase(connection->userId);
  connection->userId.clear();
}

void ConnectionRegistry::ClearAllAccounts() {
  for (Connection& connection : list_) connection.userId.clear();
  connectionByAccount_.clear();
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
