#include "server/handler_support.h"

#include "platform/runtime/log.h"

namespace hokm::server {

Task<FoundAccount> LockedConnectionAccount(Request& request, MoreKeys moreKeys) {
  AccountStore accounts(request.db());
  ConnectionRegistry& connections = request.context().connections;
  if (const std::string* hint = connections.AccountOf(request.connection())) {
    // The hint names the account to lock; the read under the lock decides.
    const std::string userId = *hint;
    std::vector<std::string> keys;
    if (moreKeys) keys = moreKeys(userId);
    keys.push_back(AccountKey(userId));
    co_await request.Lock(std::move(keys));
    auto found = co_await accounts.FindUserByInternalid(request.connection());
    if (found.ok() && found.value && found.value->userId != userId) {
      // Another account than the hint's: it was not locked, so this request cannot change it.
      connections.ClearAccount(request.connection());
      request.db().MarkFailed();
      Log("Sign-in hint out of date on connection " + std::to_string(request.connection()));
      co_return FoundAccount{std::nullopt, "sign-in hint out of date"};
    }
    co_return found;
  }
  auto found = co_await accounts.FindUserByInternalid(request.connection());
  if (!found.ok() || !found.value) co_return found;
  const std::string userId = found.value->userId;
  std::vector<std::string> keys;
  if (moreKeys) keys = moreKeys(userId);
  keys.push_back(AccountKey(userId));
  co_await request.Lock(std::move(keys));
  auto locked = co_await accounts.FindUserWithID(userId);
  if (locked.ok() && locked.value && locked.value->internalId != request.connection()) {
    locked.value.reset();  // signed in elsewhere meanwhile
  }
  co_return locked;
}

}  // namespace hokm::server
