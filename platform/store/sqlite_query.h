#pragma once
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/filter.h"

namespace hokm::store {

// SQL text for the SQLite backend. A document is one BSON blob per row; `hokm_field(doc, name)`
// reads a top-level field as an SQL value so that filters, sorts and expression indexes work on
// documents directly. Bools come out as one-byte blobs so they never equal a number, and
// arrays, documents and missing fields come out as NULL.
void RegisterFieldFunction(sqlite3* db);

// `hokm_field(doc,'name')` with the name as a literal: an expression index is only used when
// the query spells the same expression.
std::string FieldExpr(std::string_view field);

// A WHERE clause with `?` placeholders and the values to bind to them, in order.
struct SqlWhere {
  std::string sql;
  std::vector<const Value*> params;
};
SqlWhere BuildWhere(const Filter& filter);
std::string BuildOrderBy(const SortOrder& sort);

// Binds a scalar the way hokm_field reports it.
int BindValue(sqlite3_stmt* statement, int index, const Value& value);

// Collection names become table names: letters, digits and '_' only, not SQLite's own prefix.
bool ValidCollectionName(std::string_view name);

}  // namespace hokm::store
