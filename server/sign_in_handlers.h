#pragma once
// Registration, password sign-in and device sign-in (codes 2, 5, 8).
#include "server/dispatcher.h"
#include "server/services.h"

namespace hokm::server {

class SignInHandlers {
 public:
  explicit SignInHandlers(ServerServices& services) : s_(services) {}
  void Register(Dispatcher& dispatcher);

  void RequestRegister(const protocol::Packet& packet, int connection);
  void RequestLogin(const protocol::Packet& packet, int connection);
  void RequestdeviceLogin(const protocol::Packet& packet, int connection);

 private:
  // Stores a new account made from the request record, bound to the connection; false when
  // the store failed. `account` is the stored record afterwards.
  bool CreateUser_2(protocol::Model_Users& account, int connection, std::string userId);
  void SignedIn(int connection, protocol::OPCODES code, const protocol::User_Data& reply);

  ServerServices& s_;
};

}  // namespace hokm::server
