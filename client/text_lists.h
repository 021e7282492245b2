#pragma once
// The list texts of the settings and of an account: "1,2,3" prices, "1,0,1" ownership flags,
// "a_b_c" wheel prizes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hokm::client {

// The pieces of `text` between `separator`s; the empty text has no pieces.
std::vector<std::string> Split(std::string_view text, char separator);
// `text` without leading and trailing white space.
std::string Trim(std::string_view text);
// The whole piece as a decimal 32-bit integer, or nothing.
std::optional<int32_t> ParseInt(std::string_view text);
// Each piece parsed; a piece that is no number stays nothing, so the index of every other one
// is kept.
std::vector<std::optional<int32_t>> ParseIntList(std::string_view text, char separator);

}  // namespace hokm::client

namespace hokm::client {
// The number of characters (Unicode code points) of UTF-8 `text`: a Persian name of four
// letters has four, not eight.
size_t CharacterCount(std::string_view text);
}  // namespace hokm::client
