#include "platform/store/sqlite_store.h"

#include <algorithm>

#include <bson/bson.h>
#include <sqlite3.h>

#include "platform/runtime/log.h"
#include "platform/store/bson_codec.h"
#include "platform/store/sqlite_store_query.h"

namespace hokm::store {
namespace {

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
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

// The branches of an OR whose every branch is an equality on a key field, each one index
// look-up; empty for any other filter. As one statement SQLite would run such an OR as IN, and
// build and drop an in-memory table of the values on every call, which costs more than the
// look-ups themselves.
std::vector<const Filter*> KeyLookups(const Filter& filter, const KeyFields& keys) {
  std::vector<const Filter*> lookups;
  if (filter.op() != Filter::Op::kOr) return lookups;
  for (const Filter& part : filter.parts()) {
    if (part.op() != Filter::Op::kEq ||
        std::find(keys.begin(), keys.end(), part.field()) == keys.end()) {
      return {};
    }
    lookups.push_back(&part);
  }
  return lookups;
}

// Whether no document can match two of the look-ups: all on one field, no value twice.
bool Disjoint(const std::vector<const Filter*>& lookups) {
  for (size_t i = 0; i < lookups.size(); ++i) {
    if (lookups[i]->field() != lookups[0]->field()) return false;
    for (size_t j = 0; j < i; ++j) {
      if (lookups[j]->value() == lookups[i]->value()) return false;
    }
  }
  return true;
}

// Owns an encoded document for the length of one call.
struct Encoded {
  bson_t bson = BSON_INITIALIZER;
  std::string error;
  explicit Encoded(const Document& document) { EncodeDocument(document, &bson, &error); }
  Encoded(const Encoded&) = delete;
  ~Encoded() { bson_destroy(&bson); }
  void Bind(sqlite3_stmt* statement, int index) const {
    sqlite3_bind_blob(statement, index, bson_get_data(&bson), static_cast<int>(bson.len),
                      SQLITE_STATIC);
  }
};

}  // namespace

std::string SqliteStore::Fail(std::string_view what, std::string_view collection,
                              std::string message) {
  Log("Store Error: " + std::string(what) + " " + std::string(collection) + ": " + message);
  return message;
}

std::string SqliteStore::Prepare(std::string_view collection, const Filter& filter,
                                 std::string_view sql, Query& query, int firstWhereIndex,
                                 const SortOrder* sort) {
  if (std::string reason = filter.Validate(); !reason.empty()) return reason;
  if (std::string reason = EnsureCollection(collection, &query.keys); !reason.empty()) {
    return reason;
  }
  const KeyFields& keys = *query.keys;
  SqlWhere where = BuildWhere(filter, keys);
  const std::string order =
      sort && !sort->empty() ? BuildOrderBy(*sort, keys) : std::string(" ORDER BY id");
  // A statement is found again by what it is made of, without writing out its text: the NULs
  // keep these keys apart from each other and from the plain texts run by Step.
  std::string& key = statementKey_;
  key.assign(sql).push_back('\0');
  key.append(collection).push_back('\0');
  key.append(where.sql).push_back('\0');
  key.append(order);
  auto found = statements_.find(key);
  if (found == statements_.end()) {
    std::string text(sql);
    std::string table = "\"";
    table.append(collection).push_back('"');
    std::string columns, placeholders;
    for (const std::string& field : keys) {
      columns += ", " + KeyColumn(field);
      placeholders += ", ?";
    }
    ReplaceAll(text, "{T}", table);
    ReplaceAll(text, "{W}", where.sql);
    ReplaceAll(text, "{K}", columns);
    ReplaceAll(text, "{Q}", placeholders);
    ReplaceAll(text, "{O}", order);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      return sqlite3_errmsg(db_);
    }
    found = statements_.emplace(key, statement).first;
  }
  query.statement = found->second;
  for (size_t i = 0; i < where.params.size(); ++i) {
    BindValue(query.statement, firstWhereIndex + static_cast<int>(i), where.params[i]);
  }
  return {};
}

Result<std::int64_t> SqliteStore::Count(std::string_view collection, const Filter& filter) {
  const KeyFields* keys = nullptr;
  if (std::string error = EnsureCollection(collection, &keys); !error.empty()) {
    return {0, Fail("count", collection, error)};
  }
  // Look-ups no document can satisfy twice are counted one at a time (an account's messages and
  // everybody's).
  std::vector<const Filter*> lookups = KeyLookups(filter, *keys);
  if (lookups.empty() || !Disjoint(lookups)) lookups = {&filter};
  std::int64_t count = 0;
  for (const Filter* lookup : lookups) {
    Query query;
    std::string error = Prepare(collection, *lookup, "SELECT count(*) FROM {T} WHERE {W}", query);
    if (error.empty() && sqlite3_step(query.statement) != SQLITE_ROW) error = sqlite3_errmsg(db_);
    if (!error.empty()) return {0, Fail("count", collection, error)};
    count += sqlite3_column_int64(query.statement, 0);
  }
  return {count, {}};
}

Status SqliteStore::Insert(std::string_view collection, const Document& document) {
  Encoded encoded(document);
  Query query;
  std::string error = encoded.error;
  if (error.empty()) {
    error = Prepare(collection, Filter::All(), "INSERT INTO {T}(doc{K}) VALUES(?{Q})", query);
  }
  if (error.empty()) {
    encoded.Bind(query.statement, 1);
    for (size_t i = 0; i < query.keys->size(); ++i) {
      BindValue(query.statement, static_cast<int>(i) + 2, document.Get((*query.keys)[i]));
    }
    if (sqlite3_step(query.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
  }
  if (!error.empty()) return {Fail("insert", collection, error)};
  return {};
}

Result<std::vector<Document>> SqliteStore::Select(std::string_view collection, const Filter& filter,
                                                  const SortOrder* sort, std::int64_t limit) {
  Result<std::vector<Document>> result;
  Query query;
  std::string error =
      Prepare(collection, filter, "SELECT doc FROM {T} WHERE {W}{O} LIMIT ?", query, 1, sort);
  if (error.empty()) {
    // The limit is the last placeholder; -1 is SQLite's "no limit".
    sqlite3_bind_int64(query.statement, sqlite3_bind_parameter_count(query.statement),
                       limit > 0   ? limit
                       : limit < 0 ? -limit
                                   : -1);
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

// Every match in the order of the row ids. The rows are put in order here rather than by
// SQLite: for a filter that takes two values of one indexed field (an OR, which SQLite reads as
// IN), an ORDER BY would make SQLite build a temporary B-tree on every call. Such an OR is read
// one look-up at a time.
Result<std::vector<Document>> SqliteStore::FindAll(std::string_view collection,
                                                   const Filter& filter) {
  const KeyFields* keys = nullptr;
  if (std::string error = EnsureCollection(collection, &keys); !error.empty()) {
    return {{}, Fail("find", collection, error)};
  }
  std::vector<const Filter*> lookups = KeyLookups(filter, *keys);
  if (lookups.empty()) lookups = {&filter};
  std::vector<std::pair<sqlite3_int64, Document>> rows;
  for (const Filter* lookup : lookups) {
    Query query;
    std::string error = Prepare(collection, *lookup, "SELECT id, doc FROM {T} WHERE {W}", query);
    if (error.empty()) {
      int step;
      while ((step = sqlite3_step(query.statement)) == SQLITE_ROW) {
        rows.emplace_back(sqlite3_column_int64(query.statement, 0),
                          ReadDocument(query.statement, 1));
      }
      if (step != SQLITE_DONE) error = sqlite3_errmsg(db_);
    }
    if (!error.empty()) return {{}, Fail("find", collection, error)};
  }
  auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(rows.begin(), rows.end(), byId))
    std::stable_sort(rows.begin(), rows.end(), byId);
  // A row two look-ups both found comes once.
  auto sameId = [](const auto& a, const auto& b) { return a.first == b.first; };
  rows.erase(std::unique(rows.begin(), rows.end(), sameId), rows.end());
  Result<std::vector<Document>> result;
  result.value.reserve(rows.size());
  for (auto& row : rows) result.value.push_back(std::move(row.second));
  return result;
}

Result<std::vector<Document>> SqliteStore::FindSorted(std::string_view collection,
                                                      const Filter& filter, const SortOrder& sort,
                                                      std::int64_t limit) {
  for (const SortKey& key : sort) {
    if (key.field.empty() || key.field.find('\0') != std::string::npos) {
      return {{}, Fail("find", collection, "bad sort field")};
    }
  }
  // No tie-break on the row id: a sort on one indexed field can then walk the index backwards.
  return Select(collection, filter, &sort, limit);
}

std::string SqliteStore::QueryPlan(std::string_view collection, const Filter& filter,
                                   const SortOrder& sort) {
  Query query;
  std::string error =
      Prepare(collection, filter, "EXPLAIN QUERY PLAN SELECT doc FROM {T} WHERE {W}{O} LIMIT ?",
              query, 1, &sort);
  if (!error.empty()) return error;
  std::string plan;
  while (sqlite3_step(query.statement) == SQLITE_ROW) {
    plan += reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 3));
    plan += '\n';
  }
  return plan;
}

// Two steps, find the row then update it, so that the update can leave alone the key columns
// (and their indexes) whose value did not change: a sign-in changes one of six.
Result<bool> SqliteStore::ReplaceFirst(std::string_view collection, const Filter& filter,
                                       const Document& document) {
  Encoded encoded(document);
  if (!encoded.error.empty()) return {false, Fail("replace", collection, encoded.error)};
  Query find;
  std::string error =
      Prepare(collection, filter, "SELECT id{K} FROM {T} WHERE {W} ORDER BY id LIMIT 1", find);
  if (!error.empty()) return {false, Fail("replace", collection, error)};
  int step = sqlite3_step(find.statement);
  if (step == SQLITE_DONE) return {false, {}};
  if (step != SQLITE_ROW) return {false, Fail("replace", collection, sqlite3_errmsg(db_))};
  const KeyFields& keys = *find.keys;
  sqlite3_int64 id = sqlite3_column_int64(find.statement, 0);
  std::string sql = "UPDATE {T} SET doc=?";
  std::vector<const Value*> changed;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Value* value = document.Get(keys[i]);
    if (!SameAsColumn(find.statement, static_cast<int>(i) + 1, value)) {
      sql += ", " + KeyColumn(keys[i]) + "=?";
      changed.push_back(value);
    }
  }
  sqlite3_reset(find.statement);

  Query update;
  error = Prepare(collection, Filter::All(), sql + " WHERE id=?", update);
  if (error.empty()) {
    encoded.Bind(update.statement, 1);
    for (size_t i = 0; i < changed.size(); ++i) {
      BindValue(update.statement, static_cast<int>(i) + 2, changed[i]);
    }
    sqlite3_bind_int64(update.statement, static_cast<int>(changed.size()) + 2, id);
    if (sqlite3_step(update.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
  }
  if (!error.empty()) return {false, Fail("replace", collection, error)};
  return {true, {}};
}

Result<std::int64_t> SqliteStore::Remove(std::string_view collection, const Filter& filter) {
  Query query;
  std::string error = Prepare(collection, filter, "DELETE FROM {T} WHERE {W}", query);
  if (error.empty() && sqlite3_step(query.statement) != SQLITE_DONE) error = sqlite3_errmsg(db_);
  if (!error.empty()) return {0, Fail("remove", collection, error)};
  return {sqlite3_changes64(db_), {}};
}

}  // namespace hokm::store
