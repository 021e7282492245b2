/*
 * Splits separated text into pieces, reads them as integers, and counts the code points of UTF-8
 * text. ParseIntList passes each piece from Split to ParseInt, which trims it first, so "1, x,3"
 * gives 1, nothing and 3.
 */
#include "client/text_lists.h"

#include <charconv>

namespace hokm::client {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    // For the last piece end is npos and substr clamps the length to what remains. Empty pieces
    // are kept: "1,,2," gives "1", "", "2" and "".
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

std::optional<int32_t> ParseInt(std::string_view text) {
  const std::string trimmed = Trim(text);
  int32_t value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [at, error] = std::from_chars(trimmed.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12a" fails on at != end. A value
  // beyond 32 bits sets error, and a leading plus sign is refused.
  if (trimmed.empty() || error != std::errc{} || at != end) return std::nullopt;
  return value;
}

std::vector<std::optional<int32_t>> ParseIntList(std::string_view text, char separator) {
  std::vector<std::optional<int32_t>> values;
  for (const std::string& piece : Split(text, separator)) values.push_back(ParseInt(piece));
  return values;
}

}  // namespace hokm::client

namespace hokm::client {
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;  // every byte that does not continue a sequence
  }
  return count;
}
}  // namespace hokm::client
