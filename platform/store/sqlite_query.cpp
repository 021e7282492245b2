/*
 * Translates filters and sort orders into SQL text and carries field values between BSON blobs,
 * SQLite and Value objects. A filter becomes a WHERE clause plus a parallel list of pointers to
 * its values, which the caller then binds in the same order. Reading a field from the blob,
 * binding a value and comparing a stored column must all use one mapping of types; if they
 * differed, a key column and the blob would give different answers for the same filter.
 */
#include "platform/store/sqlite_query.h"

#include <bson/bson.h>

namespace hokm::store {
namespace {

// Static storage lets both bytes be handed to SQLite as SQLITE_STATIC, without a copy.
const unsigned char kFalse = 0;
const unsigned char kTrue = 1;

void FieldFunction(sqlite3_context* context, int, sqlite3_value** args) {
  const void* blob = sqlite3_value_blob(args[0]);
  int size = sqlite3_value_bytes(args[0]);
  const unsigned char* name = sqlite3_value_text(args[1]);
  int nameSize = sqlite3_value_bytes(args[1]);
  bson_t document;
  bson_iter_t it;
  // The BSON document is a view over SQLite's blob, so nothing is copied or freed here. Only
  // top-level names are found; a dot in the name does not descend.
  if (blob == nullptr || name == nullptr ||
      !bson_init_static(&document, static_cast<const uint8_t*>(blob), static_cast<size_t>(size)) ||
      !bson_iter_init_find_w_len(&it, &document, reinterpret_cast<const char*>(name), nameSize)) {
    sqlite3_result_null(context);
    return;
  }
  switch (bson_iter_type(&it)) {
    case BSON_TYPE_UTF8: {
      uint32_t length = 0;
      const char* text = bson_iter_utf8(&it, &length);
      // The text points into the argument blob, which may go once the call returns, so SQLite has
      // to copy it.
      sqlite3_result_text(context, text, static_cast<int>(length), SQLITE_TRANSIENT);
      return;
    }
    case BSON_TYPE_INT32:
      sqlite3_result_int64(context, bson_iter_int32(&it));
      return;
    case BSON_TYPE_INT64:
      sqlite3_result_int64(context, bson_iter_int64(&it));
      return;
    case BSON_TYPE_DOUBLE:
      sqlite3_result_double(context, bson_iter_double(&it));
      return;
    case BSON_TYPE_BOOL:
      sqlite3_result_blob(context, bson_iter_bool(&it) ? &kTrue : &kFalse, 1, SQLITE_STATIC);
      return;
    default:
      sqlite3_result_null(context);
  }
}

// Appends text and values in step: each `?` adds one entry to params. With key field a, the OR of
// a = 1 and b = null gives `("k_a" = ? OR hokm_field(doc,'b') IS NULL)` and one value.
void AppendWhere(const Filter& filter, const KeyFields& keys, SqlWhere& out) {
  switch (filter.op()) {
    case Filter::Op::kAll:
      out.sql += "1";
      return;
    case Filter::Op::kEq:
    case Filter::Op::kNe: {
      bool eq = filter.op() == Filter::Op::kEq;
      out.sql += FieldExpr(filter.field(), keys);
      // `= NULL` is never true in SQL, so null needs its own test and takes no placeholder. It
      // also matches arrays and nested documents, which read as NULL.
      if (filter.value().IsNull()) {
        out.sql += eq ? " IS NULL" : " IS NOT NULL";
      } else {
        // IS NOT keeps documents without the field among the non-equal ones.
        out.sql += eq ? " = ?" : " IS NOT ?";
        out.params.push_back(&filter.value());
      }
      return;
    }
    case Filter::Op::kAnd:
    case Filter::Op::kOr: {
      bool isAnd = filter.op() == Filter::Op::kAnd;
      // An empty AND holds for every row and an empty OR for none; `()` would be a syntax error.
      if (filter.parts().empty()) {
        out.sql += isAnd ? "1" : "0";
        return;
      }
      // Without the parentheses an OR nested in an AND would bind more loosely than intended.
      out.sql += "(";
      for (size_t i = 0; i < filter.parts().size(); ++i) {
        if (i > 0) out.sql += isAnd ? " AND " : " OR ";
        AppendWhere(filter.parts()[i], keys, out);
      }
      out.sql += ")";
      return;
    }
  }
}

}  // namespace

// Has to run on a connection before any statement using hokm_field is prepared there.
void RegisterFieldFunction(sqlite3* db) {
  sqlite3_create_function(db, "hokm_field", 2,
                          SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                          FieldFunction, nullptr, nullptr);
}

// The field goes in unescaped, so it must already have passed ValidCollectionName, as
// EnsureCollection requires of index fields.
std::string KeyColumn(std::string_view field) {
  std::string out = "\"k_";
  out.append(field).push_back('"');
  return out;
}

// Passing no keys forces the read from the blob, which is how EnsureCollection fills a newly
// indexed column.
std::string FieldExpr(std::string_view field, const KeyFields& keys) {
  for (const std::string& key : keys) {
    if (key == field) return KeyColumn(field);
  }
  std::string out = "hokm_field(doc,'";
  for (char c : field) {
    if (c == '\'') out += '\'';  // doubled quote: the name stays one literal whatever it holds
    out += c;
  }
  return out + "')";
}

// The params point into the filter, so it must outlive their binding.
SqlWhere BuildWhere(const Filter& filter, const KeyFields& keys) {
  SqlWhere out;
  AppendWhere(filter, keys, out);
  return out;
}

// The leading space lets the result follow a WHERE clause directly; an empty sort gives an empty
// string.
std::string BuildOrderBy(const SortOrder& sort, const KeyFields& keys) {
  std::string out;
  for (const SortKey& key : sort) {
    out += out.empty() ? " ORDER BY " : ", ";
    out += FieldExpr(key.field, keys) + (key.descending ? " DESC" : " ASC");
  }
  return out;
}

// Strings are bound without a copy, so the value must stay alive and unchanged until the statement
// has run or is bound again.
int BindValue(sqlite3_stmt* statement, int index, const Value* pointer) {
  if (pointer == nullptr) return sqlite3_bind_null(statement, index);
  const Value& value = *pointer;
  switch (value.kind()) {
    case Kind::kBool:
      return sqlite3_bind_blob(statement, index, value.AsBool() ? &kTrue : &kFalse, 1,
                               SQLITE_STATIC);
    case Kind::kInt32:
      return sqlite3_bind_int64(statement, index, value.AsInt32());
    case Kind::kInt64:
      return sqlite3_bind_int64(statement, index, value.AsInt64());
    case Kind::kDouble:
      return sqlite3_bind_double(statement, index, value.AsDouble());
    case Kind::kString:
      return sqlite3_bind_text(statement, index, value.AsString().data(),
                               static_cast<int>(value.AsString().size()), SQLITE_STATIC);
    default:
      return sqlite3_bind_null(statement, index);
  }
}

// The type is read first because SQLite's column getters convert: an integer 1 would otherwise
// pass for the double 1.0. ReplaceFirst uses the answer to leave unchanged columns and their
// indexes alone.
bool SameAsColumn(sqlite3_stmt* statement, int column, const Value* value) {
  int type = sqlite3_column_type(statement, column);
  Kind kind = value ? value->kind() : Kind::kNull;
  switch (kind) {
    case Kind::kBool:
      return type == SQLITE_BLOB && sqlite3_column_bytes(statement, column) == 1 &&
             (*static_cast<const unsigned char*>(sqlite3_column_blob(statement, column)) != 0) ==
                 value->AsBool();
    case Kind::kInt32:
    case Kind::kInt64:
      return type == SQLITE_INTEGER &&
             sqlite3_column_int64(statement, column) ==
                 (kind == Kind::kInt32 ? value->AsInt32() : value->AsInt64());
    case Kind::kDouble:
      return type == SQLITE_FLOAT && sqlite3_column_double(statement, column) == value->AsDouble();
    case Kind::kString:
      return type == SQLITE_TEXT &&
             std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)) == value->AsString();
    default:
      return type == SQLITE_NULL;
  }
}

// Names that pass can stand inside quoted identifiers and string literals without escaping.
bool ValidCollectionName(std::string_view name) {
  if (name.empty() || name.size() > 120 || name.rfind("sqlite_", 0) == 0) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace hokm::store
