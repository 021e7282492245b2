#include "server/account_store.h"

#include <algorithm>
#include <limits>

#include "platform/crypto/random_id.h"
#include "platform/runtime/log.h"
#include "server/collections.h"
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

}  // namespace

int32_t ClampedBalance(int64_t balance, int64_t amount) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Both operands come from 32-bit values (or their sum), so the 64-bit sum cannot overflow.
  const int64_t sum = std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(), kMax) +
                      std::clamp<int64_t>(amount, -kMax - 1, kMax);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMax));
}

FoundAccount AccountStore::FindFirst(const Filter& filter) {
  auto found = db_.FindFirst(kAccounts, filter);
  if (!found.ok()) return {std::nullopt, found.error};
  if (!found.value) return {};
  auto account = RecordFromDocument<Model_Users>(*found.value);
  if (!account) return {std::nullopt, Unreadable(kAccounts)};
  return {std::move(account), {}};
}

FoundAccount AccountStore::FindUserWithID(const std::string& userId) {
  return FindFirst(Filter::Eq("userId", userId));
}

FoundAccount AccountStore::FindUserByInternalid(int connection) {
  return FindFirst(Filter::Eq("internalId", static_cast<int32_t>(connection)));
}

FoundAccount AccountStore::FindUserByDisplayname(const std::string& displayName) {
  return FindFirst(Filter::Eq("displayName", displayName));
}

FoundAccount AccountStore::FindUserByDeviceId(const std::string& deviceId) {
  return FindFirst(Filter::Eq("deviceId", deviceId));
}

FoundAccount AccountStore::FindUserByUserName(const std::string& userName) {
  return FindFirst(Filter::Eq("userName", userName));
}

FoundAccount AccountStore::FindUserByReferralCode(const std::string& code) {
  return FindFirst(Filter::Eq("refferalCode", code));
}

store::Result<std::string> AccountStore::CreateRandomID() {
  for (;;) {
    std::string id = crypto::RandomId();
    auto taken = db_.Count(kAccounts, Filter::Eq("userId", id));
    if (!taken.ok()) return {{}, taken.error};
    if (taken.value == 0) return {std::move(id), {}};
  }
}

store::Status AccountStore::InsertUser(const Model_Users& account) {
  return db_.Insert(kAccounts, ToDocument(account));
}

store::Status AccountStore::UpdateUser(const Model_Users& account) {
  auto replaced =
      db_.ReplaceFirst(kAccounts, Filter::Eq("userId", account.userId), ToDocument(account));
  return {replaced.error};
}

store::Status AccountStore::BindToConnection(Model_Users& account, int connection) {
  auto bound = db_.FindAll(kAccounts, Filter::Eq("internalId", static_cast<int32_t>(connection)));
  if (!bound.ok()) return {bound.error};
  for (const store::Document& document : bound.value) {
    auto other = RecordFromDocument<Model_Users>(document);
    if (!other) return {Unreadable(kAccounts)};
    if (other->userId == account.userId) continue;
    other->internalId = -1;
    if (auto status = UpdateUser(*other); !status.ok()) return status;
  }
  account.internalId = connection;
  return {};
}

store::Status AccountStore::ChangeUserConnectionStatus(int connection) {
  auto bound = db_.FindAll(kAccounts, Filter::Eq("internalId", static_cast<int32_t>(connection)));
  if (!bound.ok()) return {bound.error};
  for (const store::Document& document : bound.value) {
    auto account = RecordFromDocument<Model_Users>(document);
    if (!account) return {Unreadable(kAccounts)};
    account->internalId = -1;
    if (auto status = UpdateUser(*account); !status.ok()) return status;
  }
  return {};
}

store::Result<int64_t> AccountStore::ClearStaleSignIns() {
  auto stale = db_.FindAll(kAccounts, Filter::Ne("internalId", int32_t{-1}));
  if (!stale.ok()) return {0, stale.error};
  int64_t cleared = 0;
  for (const store::Document& document : stale.value) {
    auto account = RecordFromDocument<Model_Users>(document);
    if (!account) continue;  // left as it is; a look-up that finds it cannot read it either
    account->internalId = -1;
    if (auto status = UpdateUser(*account); !status.ok()) return {cleared, status.error};
    ++cleared;
  }
  return {cleared, {}};
}

store::Result<bool> AccountStore::AddCoin(int connection, int64_t amount) {
  auto found = FindUserByInternalid(connection);
  if (!found.ok()) return {false, found.error};
  if (!found.value) return {false, {}};
  Model_Users& account = *found.value;
  account.coincount = ClampedBalance(account.coincount, amount);
  auto replaced = db_.ReplaceFirst(
      kAccounts, Filter::Eq("internalId", static_cast<int32_t>(connection)), ToDocument(account));
  if (!replaced.ok()) return {false, replaced.error};
  return {replaced.value, {}};
}

store::Result<int32_t> AccountStore::getCoinCount(int connection) {
  auto found = FindUserByInternalid(connection);
  if (!found.ok()) return {0, found.error};
  return {found.value ? found.value->coincount : 0, {}};
}

store::Result<Model_Settings> AccountStore::getSettings() {
  auto found = db_.FindFirst(collections::kSettings, Filter::Ne("videoCount", int32_t{-1}));
  if (!found.ok()) return {{}, found.error};
  if (!found.value) return {Model_Settings{}, {}};
  auto settings = RecordFromDocument<Model_Settings>(*found.value);
  if (!settings) return {{}, Unreadable(collections::kSettings)};
  return {std::move(*settings), {}};
}

store::Result<std::optional<Model_Settings>> AccountStore::FirstSettingsDocument() {
  auto found = db_.FindFirst(collections::kSettings, Filter::All());
  if (!found.ok()) return {std::nullopt, found.error};
  if (!found.value) return {};
  auto settings = RecordFromDocument<Model_Settings>(*found.value);
  if (!settings) return {std::nullopt, Unreadable(collections::kSettings)};
  return {std::move(settings), {}};
}

}  // namespace hokm::server
