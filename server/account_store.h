#pragma once
// The account operations on the "UserAccounts" collection, as tasks for request routines:
// `auto found = co_await AccountStore(request.db()).FindUserWithID(id);`. An AccountStore is a
// light view over one request's store session, made where it is needed. A failed store call
// comes back as an error (already logged by the store) and the caller abandons its request.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/task.h"
#include "platform/store/document_store.h"
#include "platform/store/store_session.h"
#include "protocol/records/account.h"
#include "protocol/records/settings.h"

namespace hokm::server {

using FoundAccount = store::Result<std::optional<protocol::Model_Users>>;

// The lock key of an account's document (DocumentLocks), by its userId.
std::string AccountKey(const std::string& userId);
// Lock keys of values that must stay unique among accounts while a request checks and claims
// them (a user name at registration, a device at its first sign-in, a display name).
std::string AccountFieldKey(std::string_view field, const std::string& value);

class AccountStore {
 public:
  explicit AccountStore(store::StoreSession& db) : db_(db) {}

  Task<FoundAccount> FindUserWithID(std::string userId);
  // The account of the connection: the one signed in on it.
  Task<FoundAccount> FindUserByInternalid(int connection);
  Task<FoundAccount> FindUserByDisplayname(std::string displayName);
  Task<FoundAccount> FindUserByDeviceId(std::string deviceId);
  Task<FoundAccount> FindUserByUserName(std::string userName);
  Task<FoundAccount> FindUserByReferralCode(std::string code);

  // A fresh account id, drawn again while an account already has it.
  Task<store::Result<std::string>> CreateRandomID();

  Task<store::Status> InsertUser(protocol::Model_Users account);
  // Replaces the account that has `account.userId`.
  Task<store::Status> UpdateUser(protocol::Model_Users account);

  // Binds the account to the connection: every other account still bound to it is signed out
  // first, so whatever the connection does next can only reach this account. Sets
  // `account.internalId`; an account that is already stored is then marked with MarkSignedIn.
  Task<store::Status> BindToConnection(protocol::Model_Users& account, int connection);
  // Stores the sign-in of a stored account: its internalId and lastLoginDate, nothing else.
  Task<store::Status> MarkSignedIn(const protocol::Model_Users& account);
  // Signs out every account bound to the connection.
  Task<store::Status> ChangeUserConnectionStatus(int connection);

  // The settings document the server works with (the collection's one document), or
  // the defaults when there is none.
  Task<store::Result<protocol::Model_Settings>> getSettings();
  // The first settings document as stored, for the copy clients receive.
  Task<store::Result<std::optional<protocol::Model_Settings>>> FirstSettingsDocument();

  store::StoreSession& db() { return db_; }

 private:
  Task<FoundAccount> FindFirst(store::Filter filter);

  store::StoreSession& db_;
};

// Signs out every account still marked signed in, as after a run that ended without its
// disconnects; returns how many there were. Run at start-up, before the loop.
store::Result<int64_t> ClearStaleSignIns(store::DocumentStore& db);

// `balance + amount` clamped to [0, INT32_MAX], computed without overflow.
int32_t ClampedBalance(int64_t balance, int64_t amount);

}  // namespace hokm::server
