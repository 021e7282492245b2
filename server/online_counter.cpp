/*
 * Counts connections in memory and lets Publish write the number until stored_ has caught up with
 * count_, so changes made during a write are covered by the next pass.
 */
#include "server/online_counter.h"

#include "platform/store/store_session.h"
#include "protocol/records/server_docs.h"
#include "server/collections.h"
#include "server/document_mapping.h"

namespace hokm::server {

using store::Filter;

store::Status OnlineCounter::Reset() {
  count_ = stored_ = 0;
  auto replaced =
      db_.ReplaceFirst(collections::kStats, Filter::All(), ToDocument(protocol::Model_Stats{}));
  return {replaced.error};
}

void OnlineCounter::Change(int delta) {
  count_ += delta;
  if (!publishing_) scheduler_.Start(Publish(), owner_);
}

Routine OnlineCounter::Publish() {
  publishing_ = true;
  store::StoreSession db(db_, inbox_);
  while (stored_ != count_) {
    // Copied before the write suspends: if count_ goes from 5 to 6 meanwhile, stored_ becomes 5
    // and the loop runs again.
    const int32_t count = count_;
    store::Document fields = {{"onlineUsers", count}};
    auto written = co_await db.SetFields(collections::kStats, Filter::All(), std::move(fields));
    if (!written.ok()) break;  // logged by the store; the next change tries again
    stored_ = count;
  }
  db.Finish();
  publishing_ = false;
}

}  // namespace hokm::server
