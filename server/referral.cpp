#include "server/referral.h"

#include "protocol/records/social.h"

namespace hokm::server {

bool PayReferralPrize(ServerServices& services, protocol::Model_Users owner,
                      const std::string& usedBy, int32_t prize) {
  owner.coincount = ClampedBalance(owner.coincount, prize);
  if (!services.accounts.UpdateUser(owner).ok()) return false;
  protocol::Model_Message message;
  message.userId = owner.userId;
  message.extraString = usedBy;
  message.messageType = protocol::messageType::ReferalPrize;
  services.messages->AddMessage(std::move(message));
  return true;
}

}  // namespace hokm::server
