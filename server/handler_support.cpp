#include "server/handler_support.h"

namespace hokm::server {

Task<FoundAccount> LockedConnectionAccount(Request& request, MoreKeys moreKeys) {
  AccountStore accounts(request.db());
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
