#pragma once
// Reads records from JSON by their declaration: keys matched by name (case-sensitive), missing
// keys keep the record's defaults, unknown keys are ignored, a JSON null leaves the field at its
// default. A value of the wrong JSON type (text for a number, a number outside a 32-bit field's
// range, a fraction for an integer) makes the whole record unreadable: the caller gets "no
// record" rather than a half-read one.
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/json_view.h"
#include "protocol/schema.h"

namespace hokm::protocol {

template <IsRecord T>
bool ReadRecord(JsonView view, T& out);

template <typename V>
bool ReadValue(JsonView view, V& out) {
  if (view.type() == JsonView::Type::Null) return true;
  if constexpr (std::is_same_v<V, bool>) {
    return view.GetBool(out);
  } else if constexpr (std::is_same_v<V, int64_t>) {
    return view.GetInt64(out);
  } else if constexpr (std::is_same_v<V, int32_t> || std::is_enum_v<V>) {
    int64_t wide = 0;
    if (!view.GetInt64(wide) || wide < std::numeric_limits<int32_t>::min() ||
        wide > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    out = static_cast<V>(wide);
    return true;
  } else if constexpr (std::is_floating_point_v<V>) {
    double value = 0;
    if (!view.GetDouble(value)) return false;
    out = static_cast<V>(value);
    return true;
  } else if constexpr (std::is_same_v<V, std::string>) {
    std::string_view text;
    if (!view.GetString(text)) return false;
    out.assign(text);
    return true;
  } else if constexpr (IsVector<V>::value) {
    out.clear();
    auto readElement = [&out](JsonView element) {
      typename V::value_type value{};
      if (!ReadValue(element, value)) return false;
      out.push_back(std::move(value));
      return true;
    };
    return view.ForEachElement(readElement);
  } else {
    return ReadRecord(view, out);
  }
}

namespace detail {

template <typename T>
struct FieldReader {
  std::string_view key;
  bool (*read)(T&, JsonView);
};

template <typename T, size_t I>
bool ReadFieldAt(T& record, JsonView view) {
  const auto& field = std::get<I>(RecordSchema<T>::kFields);
  return ReadValue(view, record.*(field.member));
}

template <typename T, size_t... I>
constexpr auto MakeFieldReaders(std::index_sequence<I...>) {
  return std::array<FieldReader<T>, sizeof...(I)>{
      FieldReader<T>{std::get<I>(RecordSchema<T>::kFields).key, &ReadFieldAt<T, I>}...};
}

template <typename T>
inline constexpr auto kFieldReaders =
    MakeFieldReaders<T>(std::make_index_sequence<FieldCount<T>()>{});

}  // namespace detail

template <IsRecord T>
bool ReadRecord(JsonView view, T& out) {
  const auto& readers = detail::kFieldReaders<T>;
  // Peers write the keys in declared order, so the next field is tried first and the whole
  // record reads in one pass; any other order still works, by a scan.
  size_t next = 0;
  auto readMember = [&](std::string_view key, JsonView value) {
    size_t index = next;
    if (index >= readers.size() || readers[index].key != key) {
      index = 0;
      while (index < readers.size() && readers[index].key != key) ++index;
      if (index == readers.size()) return true;  // a key the record does not have
    }
    next = index + 1;
    return readers[index].read(out, value);
  };
  return view.type() == JsonView::Type::Object && view.ForEachMember(readMember);
}

// The parser of the calling thread, shared by FromJson and the envelope reader.
JsonDocument& ThreadDocument();

// The record written in `text`; nullopt for the empty text (no record), a text that is not a
// JSON object, or one whose values do not fit the record.
template <IsRecord T>
std::optional<T> FromJson(std::string_view text) {
  JsonDocument& document = ThreadDocument();
  if (text.empty() || !document.Parse(text)) return std::nullopt;
  T record{};
  if (!ReadRecord(document.Root(), record)) return std::nullopt;
  return record;
}

}  // namespace hokm::protocol
