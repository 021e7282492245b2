/*
 * Reads and writes accounts and settings as documents in the store, turning them into records on
 * the way. The account look-ups share FindFirst, which separates a failed call, no match and a
 * readable account. A sign-in ties an account to a connection through internalId, where -1 stands
 * for signed out: BindToConnection frees the connection from other accounts, and MarkSignedIn
 * stores the new value. ClearStaleSignIns resets accounts that still carry a connection number and
 * works without coroutines.
 */
#include "server/account_store.h"

#include <algorithm>
#include <limits>

#include "platform/crypto/random_id.h"
#include "platform/runtime/log.h"
#include "server/collections.h"
#include "server/document_locks.h"
#include "server/document_mapping.h"

namespace hokm::server {

using protocol::Model_Settings;
using protocol::Model_Users;
using store::Filter;

namespace {

constexpr std::string_view kAccounts = collections::kUserAccounts;

// A stored document the program cannot read is left alone and treated as a failed call, so
// that nothing overwrites it.
std::string Unreadable(std::string_view collection) {
  const std::string error = "unreadable document in " + std::string(collection);
  Log(error);
  return error;
}

Filter OfConnection(int connection) {
  return Filter::Eq("internalId", static_cast<int32_t>(connection));
}

store::Document SignedOut() {
  return store::Document{{"internalId", int32_t{-1}}};
}

}  // namespace

std::string AccountKey(const std::string& userId) {
  return DocumentKey(kAccounts, userId);
}

// Puts the field name into the key so that equal values of different fields stay apart: userName
// with the value ali gives the id userName=ali.
std::string AccountFieldKey(std::string_view field, const std::string& value) {
  std::string id(field);
  id.push_back('=');
  id.append(value);
  return DocumentKey(kAccounts, id);
}

// Adds a signed amount and keeps the result between 0 and the int32_t maximum. A balance of 10
// with -25 sums to -15 and gives 0; 2147483647 with 5 stays 2147483647. A debit beyond the balance
// is therefore not reported here, so a caller that must refuse it has to compare first.
int32_t ClampedBalance(int64_t balance, int64_t amount) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Both operands come from 32-bit values (or their sum), so the 64-bit sum cannot overflow.
  const int64_t sum = std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(), kMax) +
                      std::clamp<int64_t>(amount, -kMax - 1, kMax);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMax));
}

Task<FoundAccount> AccountStore::FindFirst(Filter filter) {
  auto found = co_await db_.FindFirst(kAccounts, std::move(filter));
  if (!found.ok()) co_return FoundAccount{std::nullopt, found.error};
  // No match is not an error: both the account and the error stay empty, and callers have to tell
  // the two cases apart.
  if (!found.value) co_return FoundAccount{};
  auto account = RecordFromDocument<Model_Users>(*found.value);
  if (!account) {
    // The store call itself succeeded, so the failure has to be marked by hand for an unreadable
    // document to count as a failed call.
    db_.MarkFailed();
    co_return FoundAccount{std::nullopt, Unreadable(kAccounts)};
  }
  co_return FoundAccount{std::move(account), {}};
}

Task<FoundAccount> AccountStore::FindUserWithID(std::string userId) {
  return FindFirst(Filter::Eq("userId", std::move(userId)));
}

Task<FoundAccount> AccountStore::FindUserByInternalid(int connection) {
  return FindFirst(OfConnection(connection));
}

Task<FoundAccount> AccountStore::FindUserByDisplayname(std::string displayName) {
  return FindFirst(Filter::Eq("displayName", std::move(displayName)));
}

Task<FoundAccount> AccountStore::FindUserByDeviceId(std::string deviceId) {
  return FindFirst(Filter::Eq("deviceId", std::move(deviceId)));
}

Task<FoundAccount> AccountStore::FindUserByUserName(std::string userName) {
  return FindFirst(Filter::Eq("userName", std::move(userName)));
}

Task<FoundAccount> AccountStore::FindUserByReferralCode(std::string code) {
  return FindFirst(Filter::Eq("refferalCode", std::move(code)));
}

// Draws ids until one matches no stored account. A failed count ends the loop with its error,
// since it says nothing about whether the id is taken.
Task<store::Result<std::string>> AccountStore::CreateRandomID() {
  for (;;) {
    std::string id = crypto::RandomId();
    auto taken = co_await db_.Count(kAccounts, Filter::Eq("userId", id));
    if (!taken.ok()) co_return store::Result<std::string>{{}, taken.error};
    if (taken.value == 0) co_return store::Result<std::string>{std::move(id), {}};
  }
}

Task<store::Status> AccountStore::InsertUser(Model_Users account) {
  co_return co_await db_.Insert(kAccounts, ToDocument(account));
}

// Hands over the whole record, unlike MarkSignedIn, so every field of the given copy goes into the
// replacement and must be current.
Task<store::Status> AccountStore::UpdateUser(Model_Users account) {
  auto replaced = co_await db_.ReplaceFirst(kAccounts, Filter::Eq("userId", account.userId),
                                            ToDocument(account));
  co_return store::Status{replaced.error};
}

// Signs out other accounts that hold this connection number, then sets the number in the caller's
// record only. Storing it takes a later write such as MarkSignedIn. The account is a reference
// used after a suspension, so it must outlive the task.
Task<store::Status> AccountStore::BindToConnection(Model_Users& account, int connection) {
  // (Braced lists are built outside co_await expressions: GCC 12 miscompiles them there.)
  Filter others = Filter::And({OfConnection(connection), Filter::Ne("userId", account.userId)});
  auto signedOut = co_await db_.SetFields(kAccounts, std::move(others), SignedOut());
  if (!signedOut.ok()) co_return store::Status{signedOut.error};
  // Set after the sign-out succeeded, so on an error the caller's record is unchanged.
  account.internalId = connection;
  co_return store::Status{};
}

// Writes just these two fields, so a balance changed in the store meanwhile is not overwritten by
// the caller's older copy.
Task<store::Status> AccountStore::MarkSignedIn(const Model_Users& account) {
  store::Document fields = {{"internalId", account.internalId},
                            {"lastLoginDate", account.lastLoginDate}};
  auto marked =
      co_await db_.SetFields(kAccounts, Filter::Eq("userId", account.userId), std::move(fields));
  co_return store::Status{marked.error};
}

// Finds accounts by connection number, so the caller needs no user id; a connection nobody signed
// in on matches nothing.
Task<store::Status> AccountStore::ChangeUserConnectionStatus(int connection) {
  auto cleared = co_await db_.SetFields(kAccounts, OfConnection(connection), SignedOut());
  co_return store::Status{cleared.error};
}

Task<store::Result<Model_Settings>> AccountStore::getSettings() {
  using Settings = store::Result<Model_Settings>;
  auto found = co_await db_.FindFirst(collections::kSettings, Filter::All());
  if (!found.ok()) co_return Settings{{}, found.error};
  // With no document stored, callers get the default settings as a success; FirstSettingsDocument
  // returns an empty optional instead.
  if (!found.value) co_return Settings{Model_Settings{}, {}};
  auto settings = RecordFromDocument<Model_Settings>(*found.value);
  if (!settings) {
    db_.MarkFailed();
    co_return Settings{{}, Unreadable(collections::kSettings)};
  }
  co_return Settings{std::move(*settings), {}};
}

Task<store::Result<std::optional<Model_Settings>>> AccountStore::FirstSettingsDocument() {
  using Settings = store::Result<std::optional<Model_Settings>>;
  auto found = co_await db_.FindFirst(collections::kSettings, Filter::All());
  if (!found.ok()) co_return Settings{std::nullopt, found.error};
  if (!found.value) co_return Settings{};
  auto settings = RecordFromDocument<Model_Settings>(*found.value);
  if (!settings) {
    db_.MarkFailed();
    co_return Settings{std::nullopt, Unreadable(collections::kSettings)};
  }
  co_return Settings{std::move(settings), {}};
}

// Returns how many accounts were signed out. The first failed write stops the loop, and the count
// so far is returned along with the error.
store::Result<int64_t> ClearStaleSignIns(store::DocumentStore& db) {
  auto stale = db.FindAll(kAccounts, Filter::Ne("internalId", int32_t{-1}));
  if (!stale.ok()) return {0, stale.error};
  int64_t cleared = 0;
  for (const store::Document& document : stale.value) {
    auto account = RecordFromDocument<Model_Users>(document);
    if (!account) continue;  // left as it is; a look-up that finds it cannot read it either
    // Written one account at a time by userId rather than with one filter for all, so that
    // unreadable documents are not touched.
    auto done = db.SetFields(kAccounts, Filter::Eq("userId", account->userId), SignedOut());
    if (!done.ok()) return {cleared, done.error};
    ++cleared;
  }
  return {cleared, {}};
}

}  // namespace hokm::server
