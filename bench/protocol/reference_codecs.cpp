/*
 * Encodes and decodes the sample account reply through nlohmann ordered_json, and parses its
 * layers with RapidJSON and simdjson, as reference points for the wire path. ToOrdered and
 * FromOrdered map single records by walking their declared fields; the two ordered_json entry
 * points chain them through the nested texts. The parse-only functions take layers already split
 * and report just whether all of them parsed.
 */
#include "bench/protocol/reference_codecs.h"

#include <rapidjson/document.h>

#include <nlohmann/json.hpp>

#include "bench/protocol/bench_texts.h"
#include "protocol/json_view.h"

namespace hokm::bench {
namespace {

using nlohmann::ordered_json;
using protocol::FieldKind;

// Both directions walk the same record declarations as the wire path, so the comparison
// measures the JSON library and nothing else.
template <typename T>
ordered_json ToOrdered(const T& record) {
  ordered_json object = ordered_json::object();
  // ordered_json keeps insertion order, so the keys come out in the order the fields are visited.
  // Enums are written as 32-bit numbers; a field that is not an enum, a number, a bool or a string
  // is left out.
  protocol::ForEachField(record, [&](std::string_view key, FieldKind, const auto& value) {
    using V = std::decay_t<decltype(value)>;
    if constexpr (std::is_enum_v<V>) {
      object[std::string(key)] = static_cast<int32_t>(value);
    } else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
      object[std::string(key)] = value;
    }
  });
  return object;
}

template <typename T>
bool FromOrdered(const std::string& text, T& record) {
  // Bad JSON or a value of the wrong type throws and becomes false. Fields read before the failure
  // keep their new values, so the record may be half filled.
  try {
    const ordered_json object = ordered_json::parse(text);
    protocol::ForEachField(record, [&](std::string_view key, FieldKind, auto& value) {
      using V = std::decay_t<decltype(value)>;
      const auto it = object.find(key);
      // A missing key is no error: the field keeps the value it had.
      if (it == object.end()) return;
      if constexpr (std::is_enum_v<V>) {
        value = static_cast<V>(it->template get<int32_t>());
      } else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
        value = it->template get<V>();
      }
    });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string EncodeWithOrderedJson() {
  // Static, so the records are built on the first call only and later calls measure the encoding.
  static const protocol::Model_Settings settings = protocol::WithoutSecrets(LiveSettings());
  static const protocol::User_Data user = FullAccountReply();
  protocol::ScriptData script;
  script.extraString = ToOrdered(settings).dump();
  protocol::User_Data reply = user;
  reply.scriptData = ToOrdered(script).dump();
  protocol::Packet packet{protocol::OPCODES::Device_LoginSuscess, 0, ToOrdered(reply).dump()};
  return ToOrdered(packet).dump();
}

bool DecodeWithOrderedJson(const std::string& envelope) {
  protocol::Packet packet;
  protocol::User_Data user;
  protocol::ScriptData script;
  protocol::Model_Settings settings;
  // The order matters: each read takes its text from the record filled just before, and && stops
  // at the first failure.
  return FromOrdered(envelope, packet) && FromOrdered(packet.Data, user) &&
         FromOrdered(user.scriptData, script) && FromOrdered(script.extraString, settings);
}

bool ParseLayersWithRapidJson(const std::vector<std::string>& layers) {
  bool ok = true;
  for (const std::string& text : layers) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    ok = ok && !document.HasParseError();
  }
  return ok;
}

bool ParseLayersWithSimdjson(const std::vector<std::string>& layers) {
  thread_local protocol::JsonDocument document;
  bool ok = true;
  // Parse stands on the left of && so that every layer is parsed even after one has failed.
  for (const std::string& text : layers) ok = document.Parse(text) && ok;
  return ok;
}

}  // namespace hokm::bench
