#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocol/json_writer.h"

namespace hokm::protocol {
namespace {

// Byte by byte, straight from the JSON grammar: the writer's word-at-a-time paths must agree.
std::string ReferenceEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

TEST(WireJsonWriter, EscapingMatchesTheGrammarForEveryMixAndLength) {
  std::mt19937 random(7);
  // Plain text, dense nesting ("\\\"" runs), control characters, UTF-8 and the bytes next to
  // the special ones (which a sloppy word test would confuse with them).
  const std::string pieces[] = {"a", "تست", "\"", "\\",   "\\\"", "\n",   "\x01", "\x1f", " ",
                                "#", "]",   "!",  "\x7f", "\xff", "\x20", "\x21", "\x5b"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    std::string out = "prefix";
    json::AppendString(out, text);
    ASSERT_EQ(out, "prefix" + ReferenceEscape(text)) << round;
    ASSERT_EQ(json::EscapedLength(text) + 2, ReferenceEscape(text).size()) << round;
  }
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string out;
  json::AppendString(out, all);
  EXPECT_EQ(out, ReferenceEscape(all));
}

TEST(WireJsonWriter, LongTextsThatGrowPastTheFirstGuess) {
  for (const std::string_view unit : {"\x01", "\"", "ab\\"}) {
    std::string text;
    while (text.size() < 5000) text += unit;
    std::string out;
    json::AppendString(out, text);
    EXPECT_EQ(out, ReferenceEscape(text));
  }
}

TEST(WireJsonWriter, NumbersAreWrittenExactly) {
  std::string out;
  json::AppendInt(out, -9223372036854775807 - 1);
  out += ' ';
  json::AppendInt(out, 1700000000123);
  out += ' ';
  json::AppendDouble(out, 0.55);
  EXPECT_EQ(out, "-9223372036854775808 1700000000123 0.55");
}

}  // namespace
}  // namespace hokm::protocol
