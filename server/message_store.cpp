#include "server/message_store.h"

#include <limits>

#include "server/collections.h"
#include "server/document_locks.h"
#include "server/document_mapping.h"
#include "server/request.h"

namespace hokm::server {

using store::Filter;

std::string MessagesKey(const std::string& userId) {
  return DocumentKey(collections::kMessages, userId);
}

Task<store::Result<int32_t>> KeptMessages::CountMessages(store::StoreSession& db,
                                                         std::string userId) {
  Filter addressed =
      Filter::Or({Filter::Eq("userId", std::move(userId)), Filter::Eq("userId", "-1")});
  auto count = co_await db.Count(collections::kMessages, std::move(addressed));
  if (!count.ok()) co_return store::Result<int32_t>{0, count.error};
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  co_return store::Result<int32_t>{static_cast<int32_t>(count.value > kMax ? kMax : count.value),
                                   {}};
}

Task<store::Status> KeptMessages::AddMessage(Request& request, protocol::Model_Message message) {
  auto count = co_await CountMessages(request.db(), message.userId);
  if (!count.ok()) co_return store::Status{count.error};
  message.id = message.userId + std::to_string(count.value);
  co_return co_await request.db().Insert(collections::kMessages, ToDocument(message));
}

Task<store::Status> KeptMessages::RetriveAllUserMessage(Request&) {
  co_return store::Status{};
}

}  // namespace hokm::server
