/*
 * Implements the ordered field list behind Document and the readable form of its values. Look-ups
 * scan from the front and stop at the first match, so their cost grows with the number of fields.
 * The typed getters go through Get and check the kind before unpacking, because std::get throws on
 * a mismatch. The two ToDebugString overloads call each other to walk nested values.
 */
#include "platform/store/document.h"

#include <cstdio>

namespace hokm::store {

// Going through Set folds repeated keys: {a:1, b:2, a:3} becomes {a:3, b:2}.
Document::Document(std::initializer_list<Field> fields) {
  for (const Field& field : fields) Set(field.key, field.value);
}

Document& Document::Set(std::string key, Value value) {
  for (Field& field : fields_) {
    if (field.key == key) {
      field.value = std::move(value);
      return *this;
    }
  }
  fields_.push_back({std::move(key), std::move(value)});
  return *this;
}

// Were the key already present, Get would go on returning the earlier value and Remove would take
// away just that one.
Document& Document::Append(std::string key, Value value) {
  fields_.push_back({std::move(key), std::move(value)});
  return *this;
}

// The pointer leads into `fields_`, so a later Set, Append or Remove can leave it dangling.
const Value* Document::Get(std::string_view key) const {
  for (const Field& field : fields_) {
    if (field.key == key) return &field.value;
  }
  return nullptr;
}

bool Document::Remove(std::string_view key) {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it->key == key) {
      fields_.erase(it);
      return true;
    }
  }
  return false;
}

std::string Document::GetString(std::string_view key, std::string fallback) const {
  const Value* v = Get(key);
  return v && v->kind() == Kind::kString ? v->AsString() : fallback;
}

// An int64 gives the fallback even when its value would fit in 32 bits; widening in GetInt64 is
// the one conversion made.
std::int32_t Document::GetInt32(std::string_view key, std::int32_t fallback) const {
  const Value* v = Get(key);
  return v && v->kind() == Kind::kInt32 ? v->AsInt32() : fallback;
}

std::int64_t Document::GetInt64(std::string_view key, std::int64_t fallback) const {
  const Value* v = Get(key);
  if (v && v->kind() == Kind::kInt64) return v->AsInt64();
  // A 32-bit value widens without loss, so a long field written small still reads.
  return v && v->kind() == Kind::kInt32 ? v->AsInt32() : fallback;
}

bool Document::GetBool(std::string_view key, bool fallback) const {
  const Value* v = Get(key);
  return v && v->kind() == Kind::kBool ? v->AsBool() : fallback;
}

// Integers are not converted: a field holding int32 5 gives the fallback.
double Document::GetDouble(std::string_view key, double fallback) const {
  const Value* v = Get(key);
  return v && v->kind() == Kind::kDouble ? v->AsDouble() : fallback;
}

// Order counts: {a:1, b:2} differs from {b:2, a:1}.
bool Document::operator==(const Document& other) const {
  return fields_ == other.fields_;
}

namespace {

void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string ToDebugString(const Value& value) {
  switch (value.kind()) {
    case Kind::kNull:
      return "null";
    case Kind::kBool:
      return value.AsBool() ? "true" : "false";
    case Kind::kInt32:
      return std::to_string(value.AsInt32());
    case Kind::kInt64:
      return std::to_string(value.AsInt64()) + "L";
    case Kind::kDouble: {
      char buffer[32];
      // 17 significant digits identify a double exactly, so 0.1 prints as 0.10000000000000001D.
      // The longest result is about 25 characters, which fits the buffer.
      std::snprintf(buffer, sizeof buffer, "%.17gD", value.AsDouble());
      return buffer;
    }
    case Kind::kString: {
      std::string out;
      AppendQuoted(out, value.AsString());
      return out;
    }
    case Kind::kArray: {
      std::string out = "[";
      for (const Value& item : value.AsArray()) {
        // A size above 1 means something already follows the bracket, so the first item gets no
        // comma.
        if (out.size() > 1) out += ",";
        out += ToDebugString(item);
      }
      return out + "]";
    }
    case Kind::kDocument:
      return ToDebugString(value.AsDocument());
  }
  return {};
}

std::string ToDebugString(const Document& document) {
  std::string out = "{";
  for (const Field& field : document.fields()) {
    if (out.size() > 1) out += ",";
    AppendQuoted(out, field.key);
    out += ':';
    out += ToDebugString(field.value);
  }
  return out + "}";
}

}  // namespace hokm::store
