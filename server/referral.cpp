/*
 * Credits the owner of a used referral code and then leaves a message about it; if the balance
 * cannot be stored, the error is returned and no message is added.
 */
#include "server/referral.h"

#include "protocol/records/social.h"
#include "server/account_store.h"

namespace hokm::server {

std::vector<std::string> ReferralKeys(const std::string& ownerId) {
  return {AccountKey(ownerId), MessagesKey(ownerId)};
}

Task<store::Status> PayReferralPrize(Request& request, ServerServices& services,
                                     protocol::Model_Users owner, std::string usedBy,
                                     int32_t prize) {
  // The sum starts from the balance in the passed record, so a copy read before the locks could
  // undo a newer change.
  owner.coincount = ClampedBalance(owner.coincount, prize);
  if (auto paid = co_await AccountStore(request.db()).UpdateUser(owner); !paid.ok()) co_return paid;
  protocol::Model_Message message;
  message.userId = owner.userId;
  message.extraString = std::move(usedBy);
  message.messageType = protocol::messageType::ReferalPrize;
  co_return co_await services.messages->AddMessage(request, std::move(message));
}

}  // namespace hokm::server
