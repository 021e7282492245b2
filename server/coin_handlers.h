#pragma once
// Coins, prizes, the server clock of the fortune wheel and the free-coin grants (codes 34, 36,
// 38, 40, 51).
#include <optional>

#include "protocol/records/account.h"
#include "server/dispatcher.h"
#include "server/services.h"

namespace hokm::server {

class CoinHandlers {
 public:
  explicit CoinHandlers(ServerServices& services) : s_(services) {}
  void Register(Dispatcher& dispatcher);

  Routine RequestAddCoin(Request& request);
  Routine RequestPrize(Request& request);
  Routine RequestNow(Request& request);
  Routine RequestCanFreeCoin(Request& request);
  Routine RequestSetSpin(Request& request);

 private:
  // Credits the account (read under its lock) and answers with the outcome and the balance
  // after it; `account` is empty when the connection has none.
  Task<bool> CreditAndReply(Request& request, std::optional<protocol::Model_Users> account,
                            int64_t amount, protocol::OPCODES reply);

  ServerServices& s_;
};

// The free-coin rule: whether a grant is allowed now, and the account's counters after it.
// Days are whole calendar dates in the server's time zone. The first grant of a new day sets
// the count to 0, so a day after the first allows `videoCount` + 1 grants.
bool GrantFreeCoin(protocol::Model_Users& account, int32_t videoCount, int64_t nowMs);

}  // namespace hokm::server
