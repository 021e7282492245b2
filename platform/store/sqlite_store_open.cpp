#include <sqlite3.h>

#include <filesystem>
#include <set>

#include "platform/store/sqlite_query.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/sqlite_store_query.h"

namespace hokm::store {

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, const StoreOptions& options,
                                               std::string* error) {
  auto fail = [&](const std::string& reason) {
    if (error) *error = "cannot open store at " + path + ": " + reason;
    return nullptr;
  };
  if (path.empty()) return fail("empty path");
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) return fail(ec.message());

  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return fail(reason);
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, options));
  if (std::string reason = store->Configure(); !reason.empty()) return fail(reason);
  return store;
}

SqliteStore::SqliteStore(sqlite3* db, StoreOptions options)
    : db_(db), options_(std::move(options)) {}

SqliteStore::~SqliteStore() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

std::string SqliteStore::Configure() {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 1000);
  RegisterFieldFunction(db_);
  // WAL lets a commit be one append to the log; with synchronous=NORMAL that append is not
  // synced, which a process crash cannot lose but a power cut can. FULL syncs every commit.
  // The server is the file's only user: an exclusive lock spares the per-commit file locking
  // and makes a second server on the same file fail at start instead of interleaving writes.
  std::string sync = options_.sync == SyncMode::kFull ? "FULL" : "NORMAL";
  const std::string pragmas[] = {
      "PRAGMA locking_mode=EXCLUSIVE",
      "PRAGMA journal_mode=WAL",
      "PRAGMA synchronous=" + sync,
      // Takes the lock now, so a file in use by another process is an error of Open.
      "BEGIN IMMEDIATE; COMMIT",
  };
  for (const std::string& sql : pragmas) {
    if (std::string reason = Exec(sql); !reason.empty()) return reason;
  }
  for (const auto& [collection, fields] : options_.indexes) {
    const KeyFields* keys = nullptr;
    if (std::string reason = EnsureCollection(collection, &keys); !reason.empty()) return reason;
  }
  return {};
}

std::string SqliteStore::Exec(const std::string& sql) {
  char* message = nullptr;
  std::string reason;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    reason = message ? message : sqlite3_errmsg(db_);
  }
  sqlite3_free(message);
  return reason;
}

std::string SqliteStore::EnsureCollection(std::string_view collection, const KeyFields** keys) {
  if (auto it = collections_.find(collection); it != collections_.end()) {
    *keys = &it->second;
    return {};
  }
  if (!ValidCollectionName(collection)) return "bad collection name";
  std::string name(collection);
  KeyFields fields;
  if (auto it = options_.indexes.find(name); it != options_.indexes.end()) fields = it->second;
  std::string table = "\"" + name + "\"";
  std::string sql =
      "CREATE TABLE IF NOT EXISTS " + table + " (id INTEGER PRIMARY KEY, doc BLOB NOT NULL";
  for (const std::string& field : fields) {
    if (!ValidCollectionName(field)) return "bad index field " + field;
    sql += ", " + KeyColumn(field);
  }
  if (std::string reason = Exec(sql + ")"); !reason.empty()) return reason;

  // A table made before a field was indexed gets its column, filled from the documents.
  std::set<std::string> columns;
  Query info;
  if (sqlite3_prepare_v2(db_, ("PRAGMA table_info(" + table + ")").c_str(), -1, &info.statement,
                         nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db_);
  }
  while (sqlite3_step(info.statement) == SQLITE_ROW) {
    columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(info.statement, 1)));
  }
  sqlite3_finalize(info.statement);
  info.statement = nullptr;
  for (const std::string& field : fields) {
    std::string column = KeyColumn(field);
    if (!columns.count("k_" + field)) {
      std::string reason =
          Exec("BEGIN; ALTER TABLE " + table + " ADD COLUMN " + column + "; UPDATE " + table +
               " SET " + column + " = " + FieldExpr(field, {}) + "; COMMIT");
      if (!reason.empty()) {
        Exec("ROLLBACK");
        return reason;
      }
    }
    std::string index = "\"" + name + "__" + field + "\"";
    std::string reason =
        Exec("CREATE INDEX IF NOT EXISTS " + index + " ON " + table + "(" + column + ")");
    if (!reason.empty()) return reason;
  }
  *keys = &collections_.emplace(name, std::move(fields)).first->second;
  return {};
}

}  // namespace hokm::store
