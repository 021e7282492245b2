#include "platform/store/sqlite_store.h"

#include <bson/bson.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/runtime/log.h"
#include "platform/store/bson_codec.h"
#include "platform/store/sqlite_query.h"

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
};

namespace {

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Natural order is insertion order. A sort has no tie-break on the row id, so that a sort on
// one indexed field can walk the index backwards instead of sorting.
std::string SelectSql(const SortOrder* sort) {
  std::string order = sort && !sort->empty() ? BuildOrderBy(*sort) : " ORDER BY id";
  return "SELECT doc FROM {T} WHERE {W}" + order + " LIMIT ?";
}

Document ReadDocument(sqlite3_stmt* statement, int column) {
  const void* blob = sqlite3_column_blob(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  bson_t document;
  if (blob == nullptr ||
      !bson_init_static(&document, static_cast<const uint8_t*>(blob), static_cast<size_t>(size))) {
    return {};
  }
  return DecodeDocument(&document);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path,
                                               const StoreOptions& options, std::string* error) {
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
  sqlite3_busy_timeout(db_, 5000);
  RegisterFieldFunction(db_);
  // WAL lets a commit be one append to the log; with synchronous=NORMAL that append is not
  // synced, which a process crash cannot lose but a power cut can. FULL syncs every commit.
  std::string sync = options_.sync == SyncMode::kFull ? "FULL" : "NORMAL";
  for (const std::string& sql : {std::string("PRAGMA journal_mode=WAL"),
                                 "PRAGMA synchronous=" + sync, std::string("SELECT count(*) FROM sqlite_schema")}) {
    if (std::string reason = Exec(sql); !reason.empty()) return reason;
  }
  for (const auto& [collection, fields] : options_.indexes) {
    if (std::string reason = EnsureCollection(collection); !reason.empty()) return reason;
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

std::string SqliteStore::EnsureCollection(std::string_view collection) {
  if (collections_.count(collection)) return {};
  if (!ValidCollectionName(collection)) return "bad collection name";
  std::string name(collection);
  std::string sql = "CREATE TABLE IF NOT EXISTS \"" + name +
                    "\" (id INTEGER PRIMARY KEY, doc BLOB NOT NULL);";
  if (auto it = options_.indexes.find(name); it != options_.indexes.end()) {
    for (const std::string& field : it->second) {
      if (!ValidCollectionName(field)) return "bad index field " + field;
      sql += "CREATE INDEX IF NOT EXISTS \"" + name + "__" + field + "\" ON \"" + name + "\"(" +
             FieldExpr(field) + ");";
    }
  }
  if (std::string reason = Exec(sql); !reason.empty()) return reason;
  collections_.insert(name);
  return {};
}

std::string SqliteStore::Fail(std::string_view what, std::string_view collection,
                              std::string message) {
  Log("Store Error: " + std::string(what) + " " + std::string(collection) + ": " + message);
  return message;
}

std::string SqliteStore::Prepare(std::string_view collection, const Filter& filter,
                                 std::string sql, Query& query, int firstWhereIndex) {
  if (std::string reason = filter.Validate(); !reason.empty()) return reason;
  if (std::string reason = EnsureCollection(collection); !reason.empty()) return reason;
  SqlWhere where = BuildWhere(filter);
  std::string table = "\"";
  table.append(collection).push_back('"');
  ReplaceAll(sql, "{T}", table);
  ReplaceAll(sql, "{W}", where.sql);
  sqlite3_stmt*& statement = statements_[sql];
  if (statement == nullptr &&
      sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    statements_.erase(sql);
    return sqlite3_errmsg(db_);
  }
  query.statement = statement;
  for (size_t i = 0; i < where.params.size(); ++i) {
    BindValue(statement, firstWhereIndex + static_cast<int>(i), *where.params[i]);
  }
  return {};
}

Result<std::int64_t> SqliteStore::Count(std::string_view collection, const Filter& filter) {
  Query query;
  std::string error = Prepare(collection, filter, "SELECT count(*) FROM {T} WHERE {W}", query);
  if (error.empty() && sqlite3_step(query.statement) != SQLITE_ROW) error = sqlite3_errmsg(db_);
  if (!error.empty()) return {0, Fail("count", collection, error)};
  return {sqlite3_column_int64(query.statement, 0), {}};
}

Status SqliteStore::Insert(std::string_view collection, const Document& document) {
  bson_t bson = BSON_INITIALIZER;
  std::string error;
  Query query;
  if (EncodeDocument(document, &bson, &error)) {
    error = Prepare(collection, Filter::All(), "INSERT INTO {T}(doc) VALUES(?)", query);
  }
  if (error.empty()) {
    sqlite3_bind_blob(query.statement, 1, bson_get_data(&bson), static_cast<int>(bson.len),
                      SQLITE_STATIC);
    if (sqlite3_step(query.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
  }
  bson_destroy(&bson);
  if (!error.empty()) return {Fail("insert", collection, error)};
  return {};
}

Result<std::vector<Document>> SqliteStore::Select(std::string_view collection,
                                                  const Filter& filter, const SortOrder* sort,
                                                  std::int64_t limit) {
  Result<std::vector<Document>> result;
  Query query;
  std::string error = Prepare(collection, filter, SelectSql(sort), query);
  if (error.empty()) {
    // The limit is the last placeholder; -1 is SQLite's "no limit".
    sqlite3_bind_int64(query.statement, sqlite3_bind_parameter_count(query.statement),
                       limit > 0 ? limit : limit < 0 ? -limit : -1);
    int step;
    while ((step = sqlite3_step(query.statement)) == SQLITE_ROW) {
      result.value.push_back(ReadDocument(query.statement, 0));
    }
    if (step != SQLITE_DONE) error = sqlite3_errmsg(db_);
  }
  if (!error.empty()) {
    result.value.clear();
    result.error = Fail("find", collection, error);
  }
  return result;
}

Result<std::optional<Document>> SqliteStore::FindFirst(std::string_view collection,
                                                       const Filter& filter) {
  auto found = Select(collection, filter, nullptr, 1);
  if (!found.ok()) return {std::nullopt, found.error};
  if (found.value.empty()) return {std::nullopt, {}};
  return {std::move(found.value.front()), {}};
}

Result<std::vector<Document>> SqliteStore::FindAll(std::string_view collection,
                                                   const Filter& filter) {
  return Select(collection, filter, nullptr, 0);
}

Result<std::vector<Document>> SqliteStore::FindSorted(std::string_view collection,
                                                      const Filter& filter, const SortOrder& sort,
                                                      std::int64_t limit) {
  for (const SortKey& key : sort) {
    if (key.field.empty() || key.field.find('\0') != std::string::npos) {
      return {{}, Fail("find", collection, "bad sort field")};
    }
  }
  return Select(collection, filter, &sort, limit);
}

std::string SqliteStore::QueryPlan(std::string_view collection, const Filter& filter,
                                   const SortOrder& sort) {
  Query query;
  std::string error = Prepare(collection, filter, "EXPLAIN QUERY PLAN " + SelectSql(&sort), query);
  if (!error.empty()) return error;
  std::string plan;
  while (sqlite3_step(query.statement) == SQLITE_ROW) {
    plan += reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 3));
    plan += '\n';
  }
  return plan;
}

Result<bool> SqliteStore::ReplaceFirst(std::string_view collection, const Filter& filter,
                                       const Document& document) {
  bson_t bson = BSON_INITIALIZER;
  std::string error;
  Query query;
  if (EncodeDocument(document, &bson, &error)) {
    error = Prepare(collection, filter,
                    "UPDATE {T} SET doc=? WHERE id=(SELECT id FROM {T} WHERE {W} ORDER BY id "
                    "LIMIT 1)",
                    query, 2);
  }
  if (error.empty()) {
    sqlite3_bind_blob(query.statement, 1, bson_get_data(&bson), static_cast<int>(bson.len),
                      SQLITE_STATIC);
    if (sqlite3_step(query.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
  }
  bson_destroy(&bson);
  if (!error.empty()) return {false, Fail("replace", collection, error)};
  return {sqlite3_changes(db_) > 0, {}};
}

Result<std::int64_t> SqliteStore::Remove(std::string_view collection, const Filter& filter) {
  Query query;
  std::string error = Prepare(collection, filter, "DELETE FROM {T} WHERE {W}", query);
  if (error.empty() && sqlite3_step(query.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
  if (!error.empty()) return {0, Fail("remove", collection, error)};
  return {sqlite3_changes64(db_), {}};
}

}  // namespace hokm::store
