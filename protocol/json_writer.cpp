#include "protocol/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>

namespace hokm::protocol::json {
namespace {

// 0: copied as is; otherwise the character after the backslash ('u' for \u00XX).
constexpr std::array<char, 256> MakeEscapeTable() {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\f'] = 'f';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['\t'] = 't';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}
constexpr std::array<char, 256> kEscape = MakeEscapeTable();

}  // namespace

void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char escape = kEscape[static_cast<unsigned char>(text[i])];
    if (escape == 0) continue;
    out.append(text.data() + runStart, i - runStart);
    runStart = i + 1;
    out.push_back('\\');
    out.push_back(escape);
    if (escape == 'u') {
      const auto c = static_cast<unsigned char>(text[i]);
      const char hex[4] = {'0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(hex, 4);
    }
  }
  out.append(text.data() + runStart, text.size() - runStart);
  out.push_back('"');
}

size_t EscapedLength(std::string_view text) {
  size_t length = text.size();
  for (const char ch : text) {
    const char escape = kEscape[static_cast<unsigned char>(ch)];
    if (escape != 0) length += escape == 'u' ? 5 : 1;
  }
  return length;
}

void AppendInt(std::string& out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendDouble(std::string& out, double value) {
  // JSON has no NaN or infinity; such a value can only come from a bug, and 0 keeps the text
  // readable by every peer.
  if (!std::isfinite(value)) value = 0;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace hokm::protocol::json
