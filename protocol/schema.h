#pragma once
// Declaring a record once.
//
// Every record of the wire (and of the stores) is a plain struct with public fields and default
// member initialisers, followed by one HOKM_RECORD(...) line that lists its fields in declared
// order. That list is the only place a record's keys and their order are written down: the JSON
// writer and reader (json_writer.h, json_reader.h) and the document mapping of the stores are all
// driven by it.
//
//   struct Extradata_Leader {
//     int32_t avatar = 0;
//   };
//   HOKM_RECORD(Extradata_Leader, HOKM_FIELD(avatar));
//
// The key of a field is its member name, letter for letter. HOKM_JSON_TEXT(member) declares a
// text field that carries the JSON text of another record (read layer by layer, never expanded
// by the reader).
//
// Generic access, for code that maps records to other forms (documents, logs, editors):
//
//   ForEachField(record, [](std::string_view key, FieldKind kind, auto& value) { ... });
//
// calls the visitor once per field, in declared order, with the key, the kind and a reference to
// the member (const when the record is const). The kind says how the value is stored; the C++
// type of `value` says the same thing more precisely:
//   Int32    int32_t                  Int64   int64_t (times, never narrowed to 32 bits)
//   Bool     bool                     Double  double or float
//   String   std::string (UTF-8)      JsonText std::string holding the JSON text of a record
//   Enum     an enum with int32_t underlying type, stored and sent as its integer value
//   Record   a nested record (IsRecord<V>), a JSON object / embedded document
//   List     std::vector<E> of any of the above
// A store keeps Int32 and Int64 apart (32-bit and 64-bit integer elements), so that documents
// written by this program and by any other peer of the same database agree. JsonText is kept as
// text in documents too; Record becomes an embedded document and List an array. A document
// writer looks like this (recursion handles nested records and lists of them):
//
//   template <typename T>
//   void ToDocument(const T& record, Document& doc) {
//     ForEachField(record, [&](std::string_view key, FieldKind, const auto& value) {
//       using V = std::decay_t<decltype(value)>;
//       if constexpr (std::is_same_v<V, int32_t>) doc.AppendInt32(key, value);
//       else if constexpr (std::is_same_v<V, int64_t>) doc.AppendInt64(key, value);
//       else if constexpr (std::is_enum_v<V>) doc.AppendInt32(key, static_cast<int32_t>(value));
//       else if constexpr (IsRecord<V>) ToDocument(value, doc.AppendDocument(key));
//       else ...
//     });
//   }
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace hokm::protocol {

enum class FieldKind { Int32, Int64, Bool, Double, String, JsonText, Enum, Record, List };

// Specialised by HOKM_RECORD for every record type.
template <typename T>
struct RecordSchema;

template <typename T>
concept IsRecord = requires {
  RecordSchema<T>::kFields;
};

template <typename T>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {};

template <typename V>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<V, bool>) {
    return FieldKind::Bool;
  } else if constexpr (std::is_same_v<V, int32_t>) {
    return FieldKind::Int32;
  } else if constexpr (std::is_same_v<V, int64_t>) {
    return FieldKind::Int64;
  } else if constexpr (std::is_floating_point_v<V>) {
    return FieldKind::Double;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return FieldKind::String;
  } else if constexpr (std::is_enum_v<V>) {
    static_assert(std::is_same_v<std::underlying_type_t<V>, int32_t>,
                  "enumerations travel as 32-bit integers");
    return FieldKind::Enum;
  } else if constexpr (IsVector<V>::value) {
    return FieldKind::List;
  } else {
    static_assert(IsRecord<V>, "a field must be a number, text, enum, list or record");
    return FieldKind::Record;
  }
}

template <typename R, typename V>
struct Field {
  std::string_view key;
  V R::*member;
  FieldKind kind;
};

template <typename R, typename V>
constexpr Field<R, V> MakeField(std::string_view key, V R::*member) {
  return {key, member, KindOf<V>()};
}

template <typename R>
constexpr Field<R, std::string> MakeJsonTextField(std::string_view key, std::string R::*member) {
  return {key, member, FieldKind::JsonText};
}

template <IsRecord T>
constexpr std::string_view RecordName() {
  return RecordSchema<T>::kName;
}

template <IsRecord T>
constexpr size_t FieldCount() {
  return std::tuple_size_v<std::decay_t<decltype(RecordSchema<T>::kFields)>>;
}

// Visits every field of `record` in declared order: visitor(key, kind, value&).
template <typename T, typename Visitor>
requires IsRecord<std::remove_const_t<T>>
constexpr void ForEachField(T& record, Visitor&& visitor) {
  std::apply(
      [&](const auto&... field) { (visitor(field.key, field.kind, record.*(field.member)), ...); },
      RecordSchema<std::remove_const_t<T>>::kFields);
}

}  // namespace hokm::protocol

// Declares the field list of `Type`; use at namespace scope of hokm::protocol.
#define HOKM_RECORD(Type, ...)                                    \
  template <>                                                     \
  struct RecordSchema<Type> {                                     \
    using Self = Type;                                            \
    static constexpr std::string_view kName = #Type;              \
    static constexpr auto kFields = std::make_tuple(__VA_ARGS__); \
  }

#define HOKM_FIELD(member) ::hokm::protocol::MakeField(#member, &Self::member)
#define HOKM_JSON_TEXT(member) ::hokm::protocol::MakeJsonTextField(#member, &Self::member)
