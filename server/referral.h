#pragma once
#include <string>
#include <vector>

#include "platform/runtime/task.h"
#include "protocol/records/account.h"
#include "server/request.h"
#include "server/services.h"

namespace hokm::server {

// The documents PayReferralPrize changes, for the request's Lock call.
std::vector<std::string> ReferralKeys(const std::string& ownerId);

// A referral code was used: its owner gets `prize` coins and a message naming the display name
// of the request that used the code. `owner` must have been read under the ReferralKeys locks.
Task<store::Status> PayReferralPrize(Request& request, ServerServices& services,
                                     protocol::Model_Users owner, std::string usedBy,
                                     int32_t prize);

}  // namespace hokm::server
