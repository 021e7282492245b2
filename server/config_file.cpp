/*
 * Loads a configuration file whole and turns it into a flat JSON object, so that the code applying
 * settings handles one form. The first non-blank character picks the parser. Both parsers report
 * failure by an empty result and a message that starts with the path, and neither lets a syntax
 * error escape as an exception.
 */
#include "server/config_file.h"

#include <toml++/toml.h>
#include <fstream>
#include <sstream>

namespace hokm::server {

namespace {

// Integers and floating-point numbers stay distinct in JSON, which the integer checks in
// config.cpp depend on: 4 is accepted for a whole-number setting, 4.0 is not.
std::optional<nlohmann::json> TomlValueToJson(const toml::node& node) {
  if (auto v = node.as_string()) return nlohmann::json(v->get());
  if (auto v = node.as_integer()) return nlohmann::json(v->get());
  if (auto v = node.as_boolean()) return nlohmann::json(v->get());
  if (auto v = node.as_floating_point()) return nlohmann::json(v->get());
  return std::nullopt;  // tables, arrays and dates have no place in the flat settings
}

std::optional<nlohmann::json> ParseToml(const std::string& text, const std::string& path,
                                        std::string& error) {
  toml::table parsed;
  try {
    parsed = toml::parse(text, path);
  } catch (const toml::parse_error& failure) {
    std::ostringstream why;
    why << path << ": " << failure.description() << " (line " << failure.source().begin.line << ")";
    error = why.str();
    return std::nullopt;
  }
  // Starts as an object, so an empty file yields an object without keys and not a JSON null.
  nlohmann::json out = nlohmann::json::object();
  for (auto&& [key, node] : parsed) {
    auto value = TomlValueToJson(node);
    if (!value) {
      error = path + ": \"" + std::string(key.str()) + "\" must be a text, number or boolean";
      return std::nullopt;
    }
    out[std::string(key.str())] = std::move(*value);
  }
  return out;
}

std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& path,
                                        std::string& error) {
  // With exceptions off, a syntax error gives a discarded value, which the next test catches.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    error = path + ": not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

std::optional<nlohmann::json> ReadConfigFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  // A blank or empty file gives npos and goes to the TOML parser, where it is valid and sets
  // nothing.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') return ParseJson(text, path, error);
  return ParseToml(text, path, error);
}

}  // namespace hokm::server
