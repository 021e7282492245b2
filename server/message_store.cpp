#include "server/message_store.h"

#include <limits>

#include "server/collections.h"
#include "server/document_mapping.h"

namespace hokm::server {

using store::Filter;

store::Result<int32_t> KeptMessages::CountMessages(const std::string& userId) {
  auto count = db_.Count(collections::kMessages,
                         Filter::Or({Filter::Eq("userId", userId), Filter::Eq("userId", "-1")}));
  if (!count.ok()) return {0, count.error};
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return {static_cast<int32_t>(count.value > kMax ? kMax : count.value), {}};
}

void KeptMessages::AddMessage(protocol::Model_Message message) {
  auto count = CountMessages(message.userId);
  if (!count.ok()) return;  // already logged by the store
  message.id = message.userId + std::to_string(count.value);
  db_.Insert(collections::kMessages, ToDocument(message));
}

}  // namespace hokm::server
