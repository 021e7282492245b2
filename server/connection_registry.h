#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hokm::server {

// One live connection of the transport.
struct Connection {
  int id = -1;
  // Tells this connection from earlier ones that had the same id: a request that outlived its
  // connection must not answer whoever has the id now.
  uint64_t generation = 0;
  bool isAdmin = false;  // set by a successful administrator sign-in on this connection
};

// The live connections, in acceptance order except where a removal moved the last one into the
// freed slot; looked up by connection id in constant time. Ids of closed connections may come
// back for new ones.
class ConnectionRegistry {
 public:
  ConnectionRegistry() { list_.reserve(500); }

  // False when the id is already live (the transport reported a connect twice).
  bool Add(int id);
  // Removes by moving the last entry into the slot; false when the id is not live.
  bool Remove(int id);
  Connection* Find(int id);
  const Connection* Find(int id) const;
  bool Contains(int id) const { return Find(id) != nullptr; }

  size_t size() const { return list_.size(); }
  const std::vector<Connection>& connections() const { return list_; }

 private:
  std::vector<Connection> list_;
  std::unordered_map<int, size_t> indexById_;
  uint64_t lastGeneration_ = 0;
};

}  // namespace hokm::server
