/*
 * Picks a storage backend from the prefix of the URI and supplies the default list of indexes.
 * Each backend reports its own failure through `reason`, which OpenStore logs and hands on.
 */
#include "platform/store/document_store.h"

#include "platform/runtime/log.h"
#include "platform/store/mongo_store.h"
#include "platform/store/sqlite_store.h"

namespace hokm::store {

// MongoSession::CreateIndexes uses these spellings as they stand, so changing one would index a
// different collection or field.
std::map<std::string, std::vector<std::string>> StoreOptions::StandardIndexes() {
  const std::vector<std::string> board = {"userId", "score"};
  return {
      {"UserAccounts",
       {"userId", "deviceId", "internalId", "displayName", "refferalCode", "userName"}},
      {"Friends", {"userId"}},
      {"Messages", {"userId", "id"}},
      {"GlobalLeaderboard", board},
      {"WeeklyLeaderboard", board},
      {"MonthyLeaderboard", board},
  };
}

std::unique_ptr<DocumentStore> OpenStore(const std::string& uri, const std::string& database,
                                         const StoreOptions& options, std::string* error) {
  std::string reason;
  std::unique_ptr<DocumentStore> store;
  // rfind at position 0 is a prefix test. The 7 characters of "sqlite:" are then cut off, so
  // "sqlite:data/a.db" opens "data/a.db".
  if (uri.rfind("sqlite:", 0) == 0) {
    store = SqliteStore::Open(uri.substr(7), options, &reason);
  } else if (uri.rfind("mongodb://", 0) == 0 || uri.rfind("mongodb+srv://", 0) == 0) {
    store = MongoStore::Open(uri, database, options, &reason);
  } else {
    reason = "unknown store URI (expected sqlite:PATH or mongodb://...)";
  }
  if (!store) {
    Log("Store Open Failed: " + reason);
    if (error) *error = reason;
  }
  return store;
}

}  // namespace hokm::store
