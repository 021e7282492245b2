#pragma once
#include <string>

#include "server/services.h"

namespace hokm::server {

// A referral code was used: its owner gets `prize` coins and a message naming the display name
// of the request that used the code. False when the store failed.
bool PayReferralPrize(ServerServices& services, protocol::Model_Users owner,
                      const std::string& usedBy, int32_t prize);

}  // namespace hokm::server
