// The SQLite store's field updates and its per-request scopes inside a batch.
#include <bson/bson.h>
#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/store/bson_codec.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/sqlite_store_query.h"

namespace hokm::store {
namespace {

// A request's savepoint keeps the original of every page the request changes in a journal of
// its own. Up to this size it is one block of memory (a sign-in's is ~50 KiB); past it SQLite
// moves it to a temporary file. Set before SQLite first starts, as SQLite requires.
constexpr int kSavepointJournalInMemory = 120 << 10;
[[maybe_unused]] const int kJournalConfigured =
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kSavepointJournalInMemory);

// Writes the new values over the old ones in the stored bytes when every field is there already
// with the same kind and size (a sign-in's connection and date, a coin balance): the document a
// decode, change and encode would give, without rebuilding it. False when one needs a rebuild.
bool OverwriteInPlace(std::vector<uint8_t>& bytes, const Document& fields) {
  bson_t document;
  if (!bson_init_static(&document, bytes.data(), bytes.size())) return false;
  for (const Field& field : fields.fields()) {
    bson_iter_t it;
    if (!bson_iter_init_find_w_len(&it, &document, field.key.data(),
                                   static_cast<int>(field.key.size()))) {
      return false;
    }
    const Value& value = field.value;
    const bson_type_t type = bson_iter_type(&it);
    switch (value.kind()) {
      case Kind::kBool:
        if (type != BSON_TYPE_BOOL) return false;
        bson_iter_overwrite_bool(&it, value.AsBool());
        break;
      case Kind::kInt32:
        if (type != BSON_TYPE_INT32) return false;
        bson_iter_overwrite_int32(&it, value.AsInt32());
        break;
      case Kind::kInt64:
        if (type != BSON_TYPE_INT64) return false;
        bson_iter_overwrite_int64(&it, value.AsInt64());
        break;
      case Kind::kDouble:
        if (type != BSON_TYPE_DOUBLE) return false;
        bson_iter_overwrite_double(&it, value.AsDouble());
        break;
      case Kind::kString: {
        if (type != BSON_TYPE_UTF8) return false;
        uint32_t length = 0;
        const char* text = bson_iter_utf8(&it, &length);
        if (length != value.AsString().size()) return false;
        std::copy(value.AsString().begin(), value.AsString().end(), const_cast<char*>(text));
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

std::string SqliteStore::Step(const char* sql) {
  sqlite3_stmt*& statement = statements_[sql];
  if (statement == nullptr && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                                 &statement, nullptr) != SQLITE_OK) {
    statements_.erase(sql);
    return sqlite3_errmsg(db_);
  }
  const int step = sqlite3_step(statement);
  sqlite3_reset(statement);
  return step == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db_));
}

bool SqliteStore::BatchLost() const {
  return inBatch_ && sqlite3_get_autocommit(db_);
}

// A savepoint inside the batch's transaction (or, outside a batch, a transaction of its own).
Status SqliteStore::BeginRequest() {
  if (inRequest_) return {Fail("begin", "request", "a request scope is already open")};
  if (std::string reason = Step("SAVEPOINT request"); !reason.empty()) {
    return {Fail("begin", "request", reason)};
  }
  inRequest_ = true;
  return {};
}

Status SqliteStore::EndRequest(bool keep) {
  if (!inRequest_) return {Fail("end", "request", "no request scope is open")};
  inRequest_ = false;
  // An error that made SQLite roll back the whole transaction took the savepoint with it; the
  // batch's commit then reports that.
  if (sqlite3_get_autocommit(db_) && inBatch_) return {"rolled back by an earlier error"};
  std::string reason = keep ? std::string() : Step("ROLLBACK TO request");
  // The request may have made a collection's table, now undone with it: each is checked again.
  if (!keep) collections_.clear();
  if (std::string released = Step("RELEASE request"); reason.empty()) reason = released;
  if (!reason.empty()) return {Fail("end", "request", reason)};
  return {};
}

Result<std::int64_t> SqliteStore::SetFields(std::string_view collection, const Filter& filter,
                                            const Document& fields) {
  std::vector<std::pair<sqlite3_int64, std::vector<uint8_t>>> matches;
  {
    Query find;
    std::string error =
        Prepare(collection, filter, "SELECT id, doc FROM {T} WHERE {W} ORDER BY id", find);
    if (!error.empty()) return {0, Fail("update", collection, error)};
    int step;
    while ((step = sqlite3_step(find.statement)) == SQLITE_ROW) {
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(find.statement, 1));
      bson_t stored;
      const auto size = static_cast<size_t>(sqlite3_column_bytes(find.statement, 1));
      if (blob == nullptr || !bson_init_static(&stored, blob, size)) {
        return {0, Fail("update", collection, "unreadable document")};
      }
      matches.emplace_back(sqlite3_column_int64(find.statement, 0),
                           std::vector<uint8_t>(blob, blob + size));
    }
    if (step != SQLITE_DONE) return {0, Fail("update", collection, sqlite3_errmsg(db_))};
  }
  if (matches.empty()) return {0, {}};

  // Only the key columns of the fields set can change.
  const KeyFields* keys = nullptr;
  if (std::string error = EnsureCollection(collection, &keys); !error.empty()) {
    return {0, Fail("update", collection, error)};
  }
  std::string sql = "UPDATE {T} SET doc=?";
  std::vector<const Value*> keyValues;
  for (const std::string& key : *keys) {
    if (const Value* value = fields.Get(key)) {
      sql += ", " + KeyColumn(key) + "=?";
      keyValues.push_back(value);
    }
  }
  sql += " WHERE id=?";
  for (auto& [id, bytes] : matches) {
    bson_t encoded = BSON_INITIALIZER;
    std::string error;
    if (!OverwriteInPlace(bytes, fields)) {
      bson_t stored;
      bson_init_static(&stored, bytes.data(), bytes.size());
      Document document = DecodeDocument(&stored);
      for (const Field& field : fields.fields()) document.Set(field.key, field.value);
      EncodeDocument(document, &encoded, &error);
      bytes.assign(bson_get_data(&encoded), bson_get_data(&encoded) + encoded.len);
    }
    bson_destroy(&encoded);
    Query update;
    if (error.empty()) error = Prepare(collection, Filter::All(), sql, update);
    if (error.empty()) {
      sqlite3_bind_blob(update.statement, 1, bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_STATIC);
      for (size_t i = 0; i < keyValues.size(); ++i) {
        BindValue(update.statement, static_cast<int>(i) + 2, keyValues[i]);
      }
      sqlite3_bind_int64(update.statement, static_cast<int>(keyValues.size()) + 2, id);
      if (sqlite3_step(update.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
    }
    if (!error.empty()) return {0, Fail("update", collection, error)};
  }
  return {static_cast<std::int64_t>(matches.size()), {}};
}

}  // namespace hokm::store
