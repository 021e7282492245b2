#pragma once
// Records as store documents, driven by the records' own field declarations: element names are
// the field names, 32-bit and 64-bit integers stay apart, nested records become embedded
// documents and lists arrays. Reading takes what it finds: missing elements (and nulls) keep
// the record's defaults, elements the record does not have (the database's `_id` included) are
// ignored, and a number stored by another peer with a wider or narrower integer type is
// accepted while its value fits.
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/store/document.h"
#include "protocol/schema.h"

namespace hokm::server {

template <protocol::IsRecord T>
store::Document ToDocument(const T& record);
template <protocol::IsRecord T>
bool FromDocument(const store::Document& document, T& out);

template <typename V>
store::Value ToValue(const V& value) {
  if constexpr (std::is_enum_v<V>) {
    return store::Value(static_cast<int32_t>(value));
  } else if constexpr (std::is_same_v<V, float>) {
    return store::Value(static_cast<double>(value));
  } else if constexpr (protocol::IsVector<V>::value) {
    store::Array array;
    array.reserve(value.size());
    for (const auto& element : value) array.push_back(ToValue(element));
    return store::Value(std::move(array));
  } else if constexpr (protocol::IsRecord<V>) {
    return store::Value(ToDocument(value));
  } else {
    return store::Value(value);
  }
}

namespace detail {

inline bool ReadInteger(const store::Value& value, int64_t& out) {
  switch (value.kind()) {
    case store::Kind::kInt32:
      out = value.AsInt32();
      return true;
    case store::Kind::kInt64:
      out = value.AsInt64();
      return true;
    case store::Kind::kDouble: {
      const double d = value.AsDouble();
      if (!(std::fabs(d) < 9.2e18) || d != std::floor(d)) return false;
      out = static_cast<int64_t>(d);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace detail

template <typename V>
bool FromValue(const store::Value& value, V& out) {
  if (value.IsNull()) return true;
  if constexpr (std::is_same_v<V, bool>) {
    if (value.kind() != store::Kind::kBool) return false;
    out = value.AsBool();
    return true;
  } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t> ||
                       std::is_enum_v<V>) {
    int64_t wide = 0;
    if (!detail::ReadInteger(value, wide)) return false;
    using Target = std::conditional_t<std::is_enum_v<V>, int32_t, V>;
    if (wide < std::numeric_limits<Target>::min() || wide > std::numeric_limits<Target>::max())
      return false;
    out = static_cast<V>(wide);
    return true;
  } else if constexpr (std::is_floating_point_v<V>) {
    int64_t wide = 0;
    if (value.kind() == store::Kind::kDouble)
      out = static_cast<V>(value.AsDouble());
    else if (detail::ReadInteger(value, wide))
      out = static_cast<V>(wide);
    else
      return false;
    return true;
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (value.kind() != store::Kind::kString) return false;
    out = value.AsString();
    return true;
  } else if constexpr (protocol::IsVector<V>::value) {
    if (value.kind() != store::Kind::kArray) return false;
    out.clear();
    for (const store::Value& element : value.AsArray()) {
      typename V::value_type item{};
      if (!FromValue(element, item)) return false;
      out.push_back(std::move(item));
    }
    return true;
  } else {
    return value.kind() == store::Kind::kDocument && FromDocument(value.AsDocument(), out);
  }
}

template <protocol::IsRecord T>
store::Document ToDocument(const T& record) {
  store::Document document;
  document.Reserve(protocol::FieldCount<T>());
  protocol::ForEachField(record, [&](std::string_view key, protocol::FieldKind, const auto& v) {
    document.Append(std::string(key), ToValue(v));
  });
  return document;
}

// False when an element has a kind the field cannot take (text for a number, a number out of
// range); `out` is then partly filled and must not be used.
template <protocol::IsRecord T>
bool FromDocument(const store::Document& document, T& out) {
  bool ok = true;
  protocol::ForEachField(out, [&](std::string_view key, protocol::FieldKind, auto& field) {
    if (!ok) return;
    if (const store::Value* value = document.Get(key)) ok = FromValue(*value, field);
  });
  return ok;
}

template <protocol::IsRecord T>
std::optional<T> RecordFromDocument(const store::Document& document) {
  T record{};
  if (!FromDocument(document, record)) return std::nullopt;
  return record;
}

}  // namespace hokm::server
