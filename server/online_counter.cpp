#include "server/online_counter.h"

#include "protocol/records/server_docs.h"
#include "server/collections.h"
#include "server/document_mapping.h"

namespace hokm::server {

using store::Filter;

store::Status OnlineCounter::Reset() {
  auto replaced =
      db_.ReplaceFirst(collections::kStats, Filter::All(), ToDocument(protocol::Model_Stats{}));
  return {replaced.error};
}

void OnlineCounter::Change(int delta) {
  auto found = db_.FindFirst(collections::kStats, Filter::All());
  if (!found.ok() || !found.value) return;
  auto stats = RecordFromDocument<protocol::Model_Stats>(*found.value);
  if (!stats) return;
  stats->onlineUsers += delta;
  db_.ReplaceFirst(collections::kStats, Filter::All(), ToDocument(*stats));
}

}  // namespace hokm::server
