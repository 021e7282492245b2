#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hokm {

// The names given to computer players: the "Names" text resource that ships with the engine.
std::vector<std::string> LoadNames();
// Parses a names text: double quotes removed, one name per line, lines trimmed, empty and
// repeated lines dropped; topped up from a built-in list so there are always at least three
// distinct names (drawing three different names must always terminate).
std::vector<std::string> ParseNames(std::string_view text);

}  // namespace hokm
