/*
 * Validates a player's name in stages: CheckDisplayName rejects malformed UTF-8, decodes the rest
 * into code points, narrows a first/last range past the white space at both ends, and then tests
 * that range for forbidden characters and length. Each code point keeps its byte offset and
 * length, so lengths are counted in characters while the trimmed text is cut from the original
 * bytes.
 */
#include "protocol/display_name.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "protocol/utf8.h"

namespace hokm::protocol {
namespace {

struct CodePoint {
  char32_t value;
  size_t offset;  // where its bytes begin
  size_t length;  // how many bytes
};

// Decodes well-formed UTF-8 (checked before).
std::vector<CodePoint> Decode(std::string_view text) {
  std::vector<CodePoint> out;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte gives its low bits and each following byte adds six: D8 B3 has length 2, so
    // 0x18 shifted by six, with 0x33 added, gives U+0633. Malformed input could make the loop
    // below read past the end, hence the check before the call.
    char32_t value = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    for (size_t i = 1; i < length; ++i)
      value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    out.push_back({value, at, length});
    at += length;
  }
  return out;
}

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  for (const auto& [first, last] : ranges)
    if (c >= first && c <= last) return true;
  return false;
}

// Unicode's White_Space property.
bool IsWhiteSpace(char32_t c) {
  return InRanges(c, {{0x09, 0x0D},
                      {0x20, 0x20},
                      {0x85, 0x85},
                      {0xA0, 0xA0},
                      {0x1680, 0x1680},
                      {0x2000, 0x200A},
                      {0x2028, 0x2029},
                      {0x202F, 0x202F},
                      {0x205F, 0x205F},
                      {0x3000, 0x3000}});
}

// Control characters (Cc), line and paragraph separators (Zl, Zp) and the format characters
// (Cf) other than the zero-width non-joiner and joiner.
bool IsForbidden(char32_t c) {
  // Tab and line feed count as white space too, but the caller trims first, so they are refused
  // only inside a name.
  return InRanges(c,
                  {{0x00, 0x1F},       {0x7F, 0x9F},       {0xAD, 0xAD},       {0x0600, 0x0605},
                   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
                   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200B},   {0x200E, 0x200F},
                   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
                   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
                   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}});
}

}  // namespace

DisplayNameCheck CheckDisplayName(std::string_view name, std::string* trimmed) {
  if (!utf8::IsValid(name)) return DisplayNameCheck::kBrokenText;
  const std::vector<CodePoint> points = Decode(name);
  size_t first = 0, last = points.size();
  while (first < last && IsWhiteSpace(points[first].value)) ++first;
  while (last > first && IsWhiteSpace(points[last - 1].value)) --last;
  // Written before the remaining checks, so the caller gets the trimmed text even when the name is
  // then refused. An empty or all-white-space name leaves first equal to last, where points[first]
  // would be out of range.
  if (trimmed) {
    *trimmed = first == last
                   ? std::string()
                   : std::string(name.substr(
                         points[first].offset,
                         points[last - 1].offset + points[last - 1].length - points[first].offset));
  }
  // Runs before the length checks, so a short name with a forbidden character reports the
  // character.
  for (size_t i = first; i < last; ++i)
    if (IsForbidden(points[i].value)) return DisplayNameCheck::kForbiddenCharacter;
  const size_t length = last - first;
  if (length < kDisplayNameMinLength) return DisplayNameCheck::kTooShort;
  if (length > kDisplayNameMaxLength) return DisplayNameCheck::kTooLong;
  return DisplayNameCheck::kOk;
}

}  // namespace hokm::protocol
