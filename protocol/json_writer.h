#pragma once
// Writes records as JSON straight from their declaration into a text buffer: keys in declared
// order, every field written, enumerations as integers, text raw UTF-8 with only the characters
// JSON requires escaped (quote, backslash, control characters). A text that is not well-formed
// UTF-8 is written with each broken sequence replaced by U+FFFD (see utf8.h), so that what goes
// on the wire is always readable.
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/schema.h"

namespace hokm::protocol {

namespace json {
// Appends `text` as a JSON string, quotes included.
void AppendString(std::string& out, std::string_view text);
// Number of bytes `text` takes inside a JSON string as AppendString writes it, quotes excluded.
size_t EscapedLength(std::string_view text);
void AppendInt(std::string& out, int64_t value);
void AppendDouble(std::string& out, double value);
}  // namespace json

template <IsRecord T>
void AppendJson(std::string& out, const T& record);

template <typename V>
void AppendValue(std::string& out, const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    out.append(value ? "true" : "false");
  } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>) {
    json::AppendInt(out, value);
  } else if constexpr (std::is_floating_point_v<V>) {
    json::AppendDouble(out, value);
  } else if constexpr (std::is_same_v<V, std::string>) {
    json::AppendString(out, value);
  } else if constexpr (std::is_enum_v<V>) {
    json::AppendInt(out, static_cast<int32_t>(value));
  } else if constexpr (IsVector<V>::value) {
    out.push_back('[');
    for (size_t i = 0; i < value.size(); ++i) {
      if (i != 0) out.push_back(',');
      AppendValue(out, value[i]);
    }
    out.push_back(']');
  } else {
    AppendJson(out, value);
  }
}

// Appends the JSON object of `record` to `out`.
template <IsRecord T>
void AppendJson(std::string& out, const T& record) {
  out.push_back('{');
  bool first = true;
  ForEachField(record, [&](std::string_view key, FieldKind, const auto& value) {
    if (!first) out.push_back(',');
    first = false;
    out.push_back('"');
    out.append(key);  // keys are member names: plain ASCII, nothing to escape
    out.append("\":", 2);
    AppendValue(out, value);
  });
  out.push_back('}');
}

// The JSON text of `record`.
template <IsRecord T>
std::string ToJson(const T& record) {
  // Room for the whole text up front: the long text fields of the nested layers dominate.
  size_t estimate = 2;
  ForEachField(record, [&](std::string_view key, FieldKind, const auto& value) {
    estimate += key.size() + 4;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
      estimate += value.size() + value.size() / 4 + 2;
    } else {
      estimate += 24;
    }
  });
  std::string out;
  out.reserve(estimate);
  AppendJson(out, record);
  return out;
}

}  // namespace hokm::protocol
