#pragma once
// The administration requests (codes 61 to 77): the administrator's sign-in, the settings
// document, the administrator password, account look-up, blocks and balances, and the
// administrator's messages.
//
// Who may ask. Only a connection whose administrator sign-in (61) succeeded is an administrator
// connection. Requests 63 to 75 from any other connection are dropped before any password work,
// and on an administrator connection each still carries the password, checked against the stored
// hash (dropped without reply when it does not match). A message request (77) needs the
// administrator connection alone. Failed sign-ins back off (AdminThrottle).
//
// Secrets. The stored password hash and the push credentials never leave the server: replies
// carry the settings with them blanked, and a replacement keeps the stored hash (only 69 changes
// it) and never stores push credentials. No password or hash is written to the log.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records/account.h"
#include "protocol/records/settings.h"
#include "server/admin_throttle.h"
#include "server/dispatcher.h"
#include "server/profile_handlers.h"
#include "server/services.h"

namespace hokm::server {

class AdminHandlers {
 public:
  // The IPv4 address a connection comes from (0 when unknown).
  using AddressOf = std::function<uint32_t(int connection)>;
  // `initialPassword`: the deployment's initial administrator password, hashed into an empty
  // stored password at the first check; empty means administrator sign-in is refused until a
  // password is stored.
  AdminHandlers(ServerServices& services, ProfileHandlers& profiles, std::string initialPassword,
                AddressOf addressOf)
      : s_(services),
        profiles_(profiles),
        initialPassword_(std::move(initialPassword)),
        addressOf_(std::move(addressOf)) {}
  void Register(Dispatcher& dispatcher);

  Routine RequestLoginAdmin(Request& request);
  Routine RequestUpdateSettings(Request& request);
  Routine RequestSearchUserAdmin(Request& request);
  Routine RequestGetAllMessageAdmin(Request& request);
  Routine RequestChangePassAdmin(Request& request);
  Routine RequestDeleteSMSAdmin(Request& request);
  Routine RequestBlockUserAdmin(Request& request);
  Routine RequestSetCoinCountAdmin(Request& request);
  Routine RequestSendMessageAdmin(Request& request);

 private:
  bool IsAdminConnection(const Request& request) const;
  // Locks the settings document, reads it, stores the initial password's hash
  // when none is stored, and checks `password` against it. The settings when it matches.
  Task<std::optional<protocol::Model_Settings>> IsAdminPassCorrect(Request& request,
                                                                   std::string password);
  // The request record of an administrator request whose password matched; nothing otherwise
  // (not an administrator connection, unreadable, wrong password).
  struct Checked {
    protocol::Model_Users record;
    protocol::Model_Settings settings;
  };
  Task<std::optional<Checked>> CheckedRecord(Request& request);
  // One field of an account set whatever it was (block, balance): one atomic call.
  Routine SetAccountField(Request& request, const char* field, protocol::OPCODES reply);

  ServerServices& s_;
  ProfileHandlers& profiles_;
  std::string initialPassword_;
  AddressOf addressOf_;
  AdminThrottle throttle_;
};

}  // namespace hokm::server
