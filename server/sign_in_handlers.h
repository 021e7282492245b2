#pragma once
// Registration, password sign-in and device sign-in (codes 2, 5, 8).
#include "protocol/records/account.h"
#include "server/dispatcher.h"
#include "server/services.h"

namespace hokm::server {

class SignInHandlers {
 public:
  explicit SignInHandlers(ServerServices& services) : s_(services) {}
  void Register(Dispatcher& dispatcher);

  Routine RequestRegister(Request& request);
  Routine RequestLogin(Request& request);
  Routine RequestdeviceLogin(Request& request);

 private:
  // Stores a new account made from the request record, bound to the connection; false when
  // the store failed. `account` is the stored record afterwards.
  Task<bool> CreateUser_2(Request& request, protocol::Model_Users& account, std::string userId);
  // The success reply, then the kept messages.
  Task<bool> SignedIn(Request& request, protocol::OPCODES code, protocol::User_Data reply);
  // Binds an existing account to the request's connection and stamps the sign-in.
  Task<bool> SignIntoAccount(Request& request, protocol::Model_Users& account);

  ServerServices& s_;
};

}  // namespace hokm::server
