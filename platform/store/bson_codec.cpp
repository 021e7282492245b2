/*
 * Translates between Document and libbson's bson_t in both directions. Writing branches on the
 * value's kind in AppendValue, which recurses through AppendArray and AppendDocument; reading
 * branches on the BSON type in DecodeValue, which recurses through DecodeArray and DecodeChildren.
 * A failed write travels back up the recursion as false, while an element that cannot be read is
 * dropped by the loop that meets it. The special treatment of `_id` applies to the outermost
 * document; a nested `_id` is written and read like other fields.
 */
#include "platform/store/bson_codec.h"

namespace hokm::store {
namespace {

// BSON stores a key as a NUL-terminated string, so an embedded NUL would cut it short.
bool ValidKey(const std::string& key) {
  return !key.empty() && key.find('\0') == std::string::npos;
}

bool AppendArray(bson_t* out, const std::string& key, const Array& items) {
  bson_t child;
  if (!bson_append_array_begin(out, key.data(), static_cast<int>(key.size()), &child)) {
    return false;
  }
  bool ok = true;
  // A BSON array is a document keyed by position, so the third item goes under "2".
  for (size_t i = 0; i < items.size() && ok; ++i)
    ok = AppendValue(&child, std::to_string(i), items[i]);
  // The end call stands before `ok` so that it runs even after an item failed: libbson keeps the
  // parent tied up by its child until then.
  return bson_append_array_end(out, &child) && ok;
}

bool AppendDocument(bson_t* out, const std::string& key, const Document& document) {
  bson_t child;
  if (!bson_append_document_begin(out, key.data(), static_cast<int>(key.size()), &child)) {
    return false;
  }
  bool ok = true;
  for (const Field& field : document.fields()) {
    ok = ok && ValidKey(field.key) && AppendValue(&child, field.key, field.value);
  }
  return bson_append_document_end(out, &child) && ok;
}

Array DecodeArray(const bson_iter_t* it) {
  Array items;
  bson_iter_t child;
  if (!bson_iter_recurse(it, &child)) return items;
  Value value;
  while (bson_iter_next(&child)) {
    // A skipped element leaves no gap: [1, object id, 3] reads as the two items 1 and 3, so later
    // positions shift down.
    if (DecodeValue(&child, &value)) items.push_back(std::move(value));
  }
  return items;
}

Document DecodeChildren(bson_iter_t* child, bool skipId) {
  Document document;
  Value value;
  while (bson_iter_next(child)) {
    if (skipId && std::string_view(bson_iter_key(child)) == "_id") continue;
    // BSON itself permits repeated keys; Set folds them, so the last value wins in the first one's
    // position.
    if (DecodeValue(child, &value)) document.Set(bson_iter_key(child), std::move(value));
  }
  return document;
}

}  // namespace

bool AppendValue(bson_t* out, const std::string& key, const Value& value) {
  const char* k = key.data();
  int n = static_cast<int>(key.size());
  switch (value.kind()) {
    case Kind::kNull:
      return bson_append_null(out, k, n);
    case Kind::kBool:
      return bson_append_bool(out, k, n, value.AsBool());
    case Kind::kInt32:
      return bson_append_int32(out, k, n, value.AsInt32());
    case Kind::kInt64:
      return bson_append_int64(out, k, n, value.AsInt64());
    case Kind::kDouble:
      return bson_append_double(out, k, n, value.AsDouble());
    case Kind::kString:
      return bson_append_utf8(out, k, n, value.AsString().data(),
                              static_cast<int>(value.AsString().size()));
    case Kind::kArray:
      return AppendArray(out, key, value.AsArray());
    case Kind::kDocument:
      return AppendDocument(out, key, value.AsDocument());
  }
  return false;
}

// On failure `out` keeps the fields appended before the bad one, so the caller must discard it.
bool EncodeDocument(const Document& document, bson_t* out, std::string* error) {
  for (const Field& field : document.fields()) {
    if (field.key == "_id") continue;
    // When the bad key sits inside a nested document, the error still names the top-level field
    // that contains it.
    if (!ValidKey(field.key) || !AppendValue(out, field.key, field.value)) {
      if (error) *error = "cannot encode field \"" + field.key + "\"";
      return false;
    }
  }
  return true;
}

// `out` is left untouched when this returns false.
bool DecodeValue(const bson_iter_t* it, Value* out) {
  switch (bson_iter_type(it)) {
    case BSON_TYPE_NULL:
    case BSON_TYPE_UNDEFINED:
      *out = Value();
      return true;
    case BSON_TYPE_BOOL:
      *out = Value(bson_iter_bool(it));
      return true;
    case BSON_TYPE_INT32:
      *out = Value(bson_iter_int32(it));
      return true;
    case BSON_TYPE_INT64:
      *out = Value(bson_iter_int64(it));
      return true;
    // The value becomes a kInt64, so a date-time that is read and written back is stored as an
    // int64.
    case BSON_TYPE_DATE_TIME:
      *out = Value(bson_iter_date_time(it));
      return true;
    case BSON_TYPE_DOUBLE:
      *out = Value(bson_iter_double(it));
      return true;
    case BSON_TYPE_UTF8: {
      // Taking the length keeps NULs inside the text, where a plain C string would end.
      uint32_t length = 0;
      const char* text = bson_iter_utf8(it, &length);
      *out = Value(std::string(text, length));
      return true;
    }
    case BSON_TYPE_ARRAY:
      *out = Value(DecodeArray(it));
      return true;
    case BSON_TYPE_DOCUMENT: {
      bson_iter_t child;
      if (!bson_iter_recurse(it, &child)) return false;
      *out = Value(DecodeChildren(&child, false));
      return true;
    }
    default:
      return false;
  }
}

Document DecodeDocument(const bson_t* in) {
  bson_iter_t it;
  if (!bson_iter_init(&it, in)) return {};
  return DecodeChildren(&it, true);
}

}  // namespace hokm::store
