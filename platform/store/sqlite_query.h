#pragma once
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/filter.h"

namespace hokm::store {

// SQL text for the SQLite backend. A document is one BSON blob per row. The indexed fields of
// a collection are also kept in columns of their own ("k_<field>", indexed), so look-ups and
// sorts on them use an index and a write only touches the indexes whose value changed. Any
// other field is read from the blob by `hokm_field(doc, name)`. Either way a field has one SQL
// value: strings as text, numbers as numbers, bools as one-byte blobs (so they never equal a
// number), and arrays, documents and missing fields as NULL.
void RegisterFieldFunction(sqlite3* db);

using KeyFields = std::vector<std::string>;

// The SQL for a field: its column when it is a key field, else `hokm_field(doc,'name')`.
std::string FieldExpr(std::string_view field, const KeyFields& keys);
std::string KeyColumn(std::string_view field);

// A WHERE clause with `?` placeholders and the values to bind to them, in order.
struct SqlWhere {
  std::string sql;
  std::vector<const Value*> params;
};
SqlWhere BuildWhere(const Filter& filter, const KeyFields& keys);
std::string BuildOrderBy(const SortOrder& sort, const KeyFields& keys);

// Binds a value the way hokm_field reports it (NULL for a missing field, an array or a
// document).
int BindValue(sqlite3_stmt* statement, int index, const Value* value);
// Whether a stored column holds what BindValue would store for `value`.
bool SameAsColumn(sqlite3_stmt* statement, int column, const Value* value);

// Collection names become table names: letters, digits and '_' only, not SQLite's own prefix.
bool ValidCollectionName(std::string_view name);

}  // namespace hokm::store
