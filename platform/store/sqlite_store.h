#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/document_store.h"
#include "platform/store/filter.h"

typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;

namespace hokm::store {

// The embedded backend: one SQLite file in WAL mode, one table per collection holding each
// document as a BSON blob, plus an indexed column per looked-up field. Every call is its own
// transaction, committed before it returns. Statements are prepared once and kept. The process
// holds the file exclusively while the store is open.
class SqliteStore : public DocumentStore {
 public:
  static std::unique_ptr<SqliteStore> Open(const std::string& path, const StoreOptions& options,
                                           std::string* error);
  ~SqliteStore() override;

  Result<std::int64_t> Count(std::string_view collection, const Filter& filter) override;
  Status Insert(std::string_view collection, const Document& document) override;
  Result<std::optional<Document>> FindFirst(std::string_view collection,
                                            const Filter& filter) override;
  Result<std::vector<Document>> FindAll(std::string_view collection, const Filter& filter) override;
  Result<std::vector<Document>> FindSorted(std::string_view collection, const Filter& filter,
                                           const SortOrder& sort, std::int64_t limit) override;
  Result<bool> ReplaceFirst(std::string_view collection, const Filter& filter,
                            const Document& document) override;
  Result<std::int64_t> Remove(std::string_view collection, const Filter& filter) override;

  // SQLite's plan for a find, one step a line: shows whether a look-up uses an index.
  std::string QueryPlan(std::string_view collection, const Filter& filter, const SortOrder& sort);

 private:
  class Query;

  SqliteStore(sqlite3* db, StoreOptions options);
  std::string Configure();
  // Creates the collection's table, key columns and indexes on first use.
  std::string EnsureCollection(std::string_view collection, const std::vector<std::string>** keys);
  // Checks the collection and filter and prepares (or reuses) the statement built from `sql`;
  // `{T}` in `sql` stands for the quoted table and `{W}` for the WHERE clause, whose values are
  // bound from placeholder `firstWhereIndex` on; `{K}` is ", " and the key columns, `{Q}` as
  // many ", ?", `{O}` the ORDER BY of `sort` (insertion order without one).
  std::string Prepare(std::string_view collection, const Filter& filter, std::string sql,
                      Query& query, int firstWhereIndex = 1, const SortOrder* sort = nullptr);
  std::string Exec(const std::string& sql);
  std::string Fail(std::string_view what, std::string_view collection, std::string message);
  Result<std::vector<Document>> Select(std::string_view collection, const Filter& filter,
                                       const SortOrder* sort, std::int64_t limit);

  sqlite3* db_;
  StoreOptions options_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  // Collections in use and their key fields.
  std::map<std::string, std::vector<std::string>, std::less<>> collections_;
};

}  // namespace hokm::store
