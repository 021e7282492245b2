#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/document_store.h"
#include "platform/store/file_lock.h"
#include "platform/store/filter.h"
#include "platform/store/sqlite_checkpointer.h"

typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;

namespace hokm::store {

// The embedded backend: one SQLite file in WAL mode, one table per collection holding each
// document as a BSON blob, plus an indexed column per looked-up field. Every call is its own
// transaction, committed before it returns, unless a batch groups them. Statements are prepared
// once and kept. One store per file: a second one, in this process or another, is refused at
// open by the lock file "<path>.lock". The log is copied back into the file by a worker thread
// with its own connection (see SqliteCheckpointer); everything else runs on the caller's thread.
class SqliteStore : public DocumentStore {
 public:
  static std::unique_ptr<SqliteStore> Open(const std::string& path, const StoreOptions& options,
                                           std::string* error, CheckpointSizes sizes = {});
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
  Result<std::int64_t> SetFields(std::string_view collection, const Filter& filter,
                                 const Document& fields) override;
  Status BeginBatch() override;
  Status CommitBatch() override;
  bool BatchLost() const override;
  // A savepoint per request (sqlite_store_requests.cpp).
  Status BeginRequest() override;
  Status EndRequest(bool keep) override;

  // SQLite's plan for a find, one step a line: shows whether a look-up uses an index.
  std::string QueryPlan(std::string_view collection, const Filter& filter, const SortOrder& sort);

 private:
  class Query;

  SqliteStore(sqlite3* db, StoreOptions options, std::unique_ptr<FileLock> lock);
  std::string Configure();
  std::string StartCheckpoints(const std::string& path, CheckpointSizes sizes);
  // Called by SQLite after every commit with the log's length in pages.
  static int OnCommit(void* self, sqlite3* db, const char* name, int logPages);
  // Creates the collection's table, key columns and indexes on first use.
  std::string EnsureCollection(std::string_view collection, const std::vector<std::string>** keys);
  // Checks the collection and filter and prepares (or reuses) the statement built from `sql`;
  // `{T}` in `sql` stands for the quoted table and `{W}` for the WHERE clause, whose values are
  // bound from placeholder `firstWhereIndex` on; `{K}` is ", " and the key columns, `{Q}` as
  // many ", ?", `{O}` the ORDER BY of `sort` (insertion order without one).
  std::string Prepare(std::string_view collection, const Filter& filter, std::string_view sql,
                      Query& query, int firstWhereIndex = 1, const SortOrder* sort = nullptr);
  std::string Exec(const std::string& sql);
  // Runs a statement without parameters or rows from the statement cache.
  std::string Step(const char* sql);
  std::string Fail(std::string_view what, std::string_view collection, std::string message);
  Result<std::vector<Document>> Select(std::string_view collection, const Filter& filter,
                                       const SortOrder* sort, std::int64_t limit);

  std::unique_ptr<FileLock> lock_;
  sqlite3* db_;
  StoreOptions options_;
  std::unique_ptr<SqliteCheckpointer> checkpointer_;
  bool inBatch_ = false;
  bool inRequest_ = false;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::string statementKey_;  // Prepare's look-up key, kept to reuse its memory
  // Collections in use and their key fields.
  std::map<std::string, std::vector<std::string>, std::less<>> collections_;
};

}  // namespace hokm::store
