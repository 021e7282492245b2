#pragma once
// The alternatives measured beside the wire path, to show why it is built the way it is.
#include <string>
#include <vector>

namespace hokm::bench {

// The full account reply encoded and decoded (all layers) through nlohmann ordered_json.
std::string EncodeWithOrderedJson();
bool DecodeWithOrderedJson(const std::string& envelope);

// Parse-only cost of every layer's text (no field mapping), with each parser.
bool ParseLayersWithRapidJson(const std::vector<std::string>& layers);
bool ParseLayersWithSimdjson(const std::vector<std::string>& layers);

}  // namespace hokm::bench
