#pragma once
// The account operations on the "UserAccounts" collection. Every call is synchronous and its
// writes are committed when it returns; a failed store call comes back as an error (already
// logged by the store) and the caller abandons its request.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/store/document_store.h"
#include "protocol/records/account.h"
#include "protocol/records/settings.h"

namespace hokm::server {

using FoundAccount = store::Result<std::optional<protocol::Model_Users>>;

class AccountStore {
 public:
  explicit AccountStore(store::DocumentStore& db) : db_(db) {}

  FoundAccount FindUserWithID(const std::string& userId);
  // The account of the connection: the one signed in on it.
  FoundAccount FindUserByInternalid(int connection);
  FoundAccount FindUserByDisplayname(const std::string& displayName);
  FoundAccount FindUserByDeviceId(const std::string& deviceId);
  FoundAccount FindUserByUserName(const std::string& userName);
  FoundAccount FindUserByReferralCode(const std::string& code);

  // A fresh account id, drawn again while an account already has it.
  store::Result<std::string> CreateRandomID();

  store::Status InsertUser(const protocol::Model_Users& account);
  // Replaces the account that has `account.userId`.
  store::Status UpdateUser(const protocol::Model_Users& account);

  // Binds the account to the connection: every other account still bound to it is signed out
  // first, so whatever the connection does next can only reach this account.
  store::Status BindToConnection(protocol::Model_Users& account, int connection);
  // Signs out every account bound to the connection.
  store::Status ChangeUserConnectionStatus(int connection);
  // Signs out every account still marked signed in, as after a run that ended without its
  // disconnects; returns how many there were.
  store::Result<int64_t> ClearStaleSignIns();

  // Adds `amount` to the balance of the connection's account, never going below 0 nor past the
  // largest balance; false when the connection has no account.
  store::Result<bool> AddCoin(int connection, int64_t amount);
  // The balance of the connection's account, 0 when it has none.
  store::Result<int32_t> getCoinCount(int connection);

  // The settings document the server works with (the first whose videoCount is not -1), or
  // the defaults when there is none.
  store::Result<protocol::Model_Settings> getSettings();
  // The first settings document as stored, for the copy clients receive.
  store::Result<std::optional<protocol::Model_Settings>> FirstSettingsDocument();

  store::DocumentStore& db() { return db_; }

 private:
  FoundAccount FindFirst(const store::Filter& filter);

  store::DocumentStore& db_;
};

// `balance + amount` clamped to [0, INT32_MAX], computed without overflow.
int32_t ClampedBalance(int64_t balance, int64_t amount);

}  // namespace hokm::server
