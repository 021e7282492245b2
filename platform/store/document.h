#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hokm::store {

enum class Kind { kNull, kBool, kInt32, kInt64, kDouble, kString, kArray, kDocument };

struct Field;
class Value;
using Array = std::vector<Value>;

// An ordered set of named values, the unit the store keeps. Field order is kept as written; a
// key appears at most once.
class Document {
 public:
  Document() = default;
  Document(std::initializer_list<Field> fields);

  // Replaces the value of an existing key in place, or appends the key.
  Document& Set(std::string key, Value value);
  // Appends a key the document does not have yet, without looking for it (a record's fields
  // are distinct by construction).
  Document& Append(std::string key, Value value);
  void Reserve(std::size_t fields) { fields_.reserve(fields); }
  const Value* Get(std::string_view key) const;
  bool Has(std::string_view key) const { return Get(key) != nullptr; }
  bool Remove(std::string_view key);

  // Typed reads that fall back when the key is missing or holds another kind.
  std::string GetString(std::string_view key, std::string fallback = {}) const;
  std::int32_t GetInt32(std::string_view key, std::int32_t fallback = 0) const;
  std::int64_t GetInt64(std::string_view key, std::int64_t fallback = 0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  double GetDouble(std::string_view key, double fallback = 0) const;

  const std::vector<Field>& fields() const;
  std::size_t size() const;
  bool empty() const;
  bool operator==(const Document& other) const;

 private:
  std::vector<Field> fields_;
};

// One value of a document. Kinds are kept apart: an int32 never compares equal to an int64.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : v_(v) {}
  Value(std::int32_t v) : v_(v) {}
  Value(std::int64_t v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(Array v) : v_(std::move(v)) {}
  Value(Document v) : v_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return kind() == Kind::kNull; }
  bool AsBool() const { return std::get<bool>(v_); }
  std::int32_t AsInt32() const { return std::get<std::int32_t>(v_); }
  std::int64_t AsInt64() const { return std::get<std::int64_t>(v_); }
  double AsDouble() const { return std::get<double>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  const Array& AsArray() const { return std::get<Array>(v_); }
  const Document& AsDocument() const { return std::get<Document>(v_); }

  bool operator==(const Value& other) const { return v_ == other.v_; }

 private:
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, Array,
               Document>
      v_;
};

struct Field {
  std::string key;
  Value value;
  bool operator==(const Field& other) const = default;
};

inline const std::vector<Field>& Document::fields() const {
  return fields_;
}
inline std::size_t Document::size() const {
  return fields_.size();
}
inline bool Document::empty() const {
  return fields_.empty();
}

// Readable form for test failures and logs: JSON-like, with int64 values marked by a trailing L.
std::string ToDebugString(const Document& document);
std::string ToDebugString(const Value& value);

}  // namespace hokm::store
