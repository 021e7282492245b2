#pragma once
// Reads a configuration file into one flat JSON object, whatever its syntax: a file whose first
// visible character is "{" is JSON, anything else is TOML.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hokm::server {

std::optional<nlohmann::json> ReadConfigFile(const std::string& path, std::string& error);

}  // namespace hokm::server
