#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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
  // The account this process last signed in on the connection, empty when none is known. A
  // hint kept beside the store, which stays the truth (see AccountOf).
  std::string userId;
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

  // Sign-in hints: the account signed in on a connection, as this process set it. Set once a
  // sign-in is stored (taking the account off any other connection's hint), cleared when the
  // connection signs in again or closes, and all cleared when stored writes were undone.
  // Handlers use it to know, without a round trip, which account to lock and who is asking;
  // what they then read from the store decides.
  const std::string* AccountOf(int id) const;
  std::optional<int> ConnectionOf(const std::string& userId) const;
  void SetAccount(int id, const std::string& userId);
  void ClearAccount(int id);
  void ClearAllAccounts();

  size_t size() const { return list_.size(); }
  const std::vector<Connection>& connections() const { return list_; }

 private:
  std::vector<Connection> list_;
  std::unordered_map<int, size_t> indexById_;
  std::unordered_map<std::string, int> connectionByAccount_;
  uint64_t lastGeneration_ = 0;
};

}  // namespace hokm::server
