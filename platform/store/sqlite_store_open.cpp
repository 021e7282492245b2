#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/store/sqlite_layered_vfs.h"
#include "platform/store/sqlite_query.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/sqlite_store_query.h"

namespace hokm::store {

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, const StoreOptions& options,
                                               std::string* error, CheckpointSizes sizes) {
  auto fail = [&](const std::string& reason) {
    if (error) *error = "cannot open store at " + path + ": " + reason;
    return nullptr;
  };
  if (path.empty()) return fail("empty path");
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) return fail(ec.message());

  // Two servers on one file would interleave their read-modify-write sequences; the second
  // one is refused before it touches the file.
  std::string reason;
  std::unique_ptr<FileLock> lock = FileLock::Acquire(path + ".lock", &reason);
  if (!lock) return fail(reason);

  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, BatchedLogVfs()) != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return fail(reason);
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, options, std::move(lock)));
  if (reason = store->Configure(); !reason.empty()) return fail(reason);
  if (reason = store->StartCheckpoints(path, sizes); !reason.empty()) return fail(reason);
  return store;
}

SqliteStore::SqliteStore(sqlite3* db, StoreOptions options, std::unique_ptr<FileLock> lock)
    : lock_(std::move(lock)), db_(db), options_(std::move(options)) {}

SqliteStore::~SqliteStore() {
  // The worker first: its connection must not outlive the file's lock or see it closing.
  checkpointer_.reset();
  if (inBatch_) Exec("ROLLBACK");
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

std::string SqliteStore::Configure() {
  sqlite3_extended_result_codes(db_, 1);
  // The checkpoint worker holds off writers for a few milliseconds at a time.
  SetShortBusyWait(db_, 5000);
  RegisterFieldFunction(db_);
  // WAL lets a commit be one append to the log; with synchronous=NORMAL that append is not
  // synced, which a process crash cannot lose but a power cut can. FULL syncs every commit.
  // The log is copied back by the checkpoint worker, never by a commit on this connection.
  std::string sync = options_.sync == SyncMode::kFull ? "FULL" : "NORMAL";
  const std::string pragmas[] = {
      "PRAGMA journal_mode=WAL",
      "PRAGMA synchronous=" + sync,
      "PRAGMA wal_autocheckpoint=0",
      // 64 MiB of page cache and the file mapped: the accounts' pages stay in memory instead of
      // being read back 4 KiB at a time.
      "PRAGMA cache_size=-65536",
      "PRAGMA mmap_size=1073741824",
      // A log that grew past its usual length in a burst is cut back when it starts over; one
      // of the usual length is overwritten in place, cheaper than growing a file.
      "PRAGMA journal_size_limit=536870912",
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

std::string SqliteStore::StartCheckpoints(const std::string& path, CheckpointSizes sizes) {
  std::string reason;
  checkpointer_ = SqliteCheckpointer::Start(path, options_.sync == SyncMode::kFull, sizes, &reason);
  if (!checkpointer_) return "checkpoint worker: " + reason;
  sqlite3_wal_hook(db_, &SqliteStore::OnCommit, this);
  return {};
}

int SqliteStore::OnCommit(void* self, sqlite3*, const char*, int logPages) {
  auto* store = static_cast<SqliteStore*>(self);
  store->checkpointer_->NoteCommit(logPages);
  if (std::string error = store->checkpointer_->TakeError(); !error.empty()) {
    store->Fail("checkpoint", "log", error);
  }
  return SQLITE_OK;
}

Status SqliteStore::BeginBatch() {
  if (inBatch_) return {Fail("begin", "batch", "a batch is already open")};
  if (std::string reason = Exec("BEGIN IMMEDIATE"); !reason.empty()) {
    return {Fail("begin", "batch", reason)};
  }
  inBatch_ = true;
  return {};
}

Status SqliteStore::CommitBatch() {
  if (!inBatch_) return {Fail("commit", "batch", "no batch is open")};
  inBatch_ = false;
  // Some errors (a full disk, an I/O error) make SQLite roll the transaction back on the spot;
  // the writes before them are then gone as well, and the batch must not count as committed.
  std::string reason =
      sqlite3_get_autocommit(db_) ? "rolled back by an earlier error" : Exec("COMMIT");
  if (reason.empty()) return {};
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  // The batch may have made a collection's table, now undone with it: each is checked again.
  collections_.clear();
  return {Fail("commit", "batch", reason)};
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

  // A key column is kept up to date only while its field is indexed, and the index is there
  // exactly as long. So an index from an earlier set of fields goes (it would go stale), and a
  // field indexed anew gets its column (when the table lacks it) filled from the documents.
  std::set<std::string> columns, indexes;
  auto names = [&](const std::string& query, std::set<std::string>& into) {
    Query rows;
    if (sqlite3_prepare_v2(db_, query.c_str(), -1, &rows.statement, nullptr) != SQLITE_OK) {
      return false;
    }
    while (sqlite3_step(rows.statement) == SQLITE_ROW) {
      into.insert(reinterpret_cast<const char*>(sqlite3_column_text(rows.statement, 0)));
    }
    sqlite3_finalize(rows.statement);
    rows.statement = nullptr;
    return true;
  };
  if (!names("SELECT name FROM pragma_table_info('" + name + "')", columns) ||
      !names("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = '" + name + "'",
             indexes)) {
    return sqlite3_errmsg(db_);
  }
  const std::string prefix = name + "__";
  for (const std::string& index : indexes) {
    if (index.rfind(prefix, 0) != 0) continue;
    if (std::find(fields.begin(), fields.end(), index.substr(prefix.size())) != fields.end()) {
      continue;
    }
    if (std::string reason = Exec("DROP INDEX \"" + index + "\""); !reason.empty()) return reason;
  }
  for (const std::string& field : fields) {
    if (indexes.count(prefix + field)) continue;
    const std::string column = KeyColumn(field);
    std::string sql = "SAVEPOINT add_index; ";
    if (!columns.count("k_" + field))
      sql += "ALTER TABLE " + table + " ADD COLUMN " + column + "; ";
    sql += "UPDATE " + table + " SET " + column + " = " + FieldExpr(field, {}) + "; ";
    sql += "CREATE INDEX \"" + prefix + field + "\" ON " + table + "(" + column + "); ";
    if (std::string reason = Exec(sql + "RELEASE add_index"); !reason.empty()) {
      Exec("ROLLBACK TO add_index; RELEASE add_index");
      return reason;
    }
  }
  *keys = &collections_.emplace(name, std::move(fields)).first->second;
  return {};
}

}  // namespace hokm::store
