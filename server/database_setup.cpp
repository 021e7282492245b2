#include "server/database_setup.h"

#include "protocol/records/server_docs.h"
#include "protocol/records/settings.h"
#include "server/collections.h"
#include "server/document_mapping.h"

namespace hokm::server {

namespace {

store::Status InsertWhenEmpty(store::DocumentStore& db, std::string_view collection,
                              const store::Document& document) {
  auto count = db.Count(collection, store::Filter::All());
  if (!count.ok()) return {count.error};
  if (count.value != 0) return {};
  return db.Insert(collection, document);
}

}  // namespace

store::Status SetGameInfoFirstTime(store::DocumentStore& db, int gameVersion) {
  protocol::Model_GameInfo info;
  info.versionCode = gameVersion;
  // The push credentials are not written into the fresh settings document: they stay in the
  // deployment's configuration, out of the database and out of every reply.
  const std::pair<std::string_view, store::Document> seeds[] = {
      {collections::kGameInfo, ToDocument(info)},
      {collections::kStats, ToDocument(protocol::Model_Stats{})},
      {collections::kSettings, ToDocument(protocol::Model_Settings{})},
  };
  for (const auto& [collection, document] : seeds) {
    if (auto status = InsertWhenEmpty(db, collection, document); !status.ok()) return status;
  }
  return {};
}

}  // namespace hokm::server
