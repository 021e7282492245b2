#pragma once
#include <sqlite3.h>

#include "platform/store/sqlite_query.h"
#include "platform/store/sqlite_store.h"

namespace hokm::store {

// A prepared statement in use: bound on the way in, reset (bindings too) on the way out so the
// cached statement is clean for the next call and holds no read lock.
class SqliteStore::Query {
 public:
  Query() = default;
  Query(const Query&) = delete;
  ~Query() {
    if (statement != nullptr) {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
  }
  sqlite3_stmt* statement = nullptr;
  const KeyFields* keys = nullptr;  // the collection's key fields
};

}  // namespace hokm::store
