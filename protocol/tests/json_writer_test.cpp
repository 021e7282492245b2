#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocol/json_reader.h"
#include "protocol/json_writer.h"
#include "protocol/records/account.h"
#include "protocol/utf8.h"

namespace hokm::protocol {
namespace {

// Byte by byte, straight from the JSON grammar: the writer's word-at-a-time paths must agree.
// Broken UTF-8 is repaired first (checked on its own below).
std::string ReferenceEscape(std::string_view raw) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string text = utf8::Repaired(raw);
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

TEST(WireJsonWriter, BrokenUtf8IsRepairedNotSentAsIs) {
  const std::string_view kFix = "\xEF\xBF\xBD";  // U+FFFD
  const auto fix = [&](int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += kFix;
    return out;
  };
  const std::pair<std::string_view, std::string> cases[] = {
      {"تست 😀 é", "تست 😀 é"},            // well-formed: untouched
      {"\xff", fix(1)},                  // a byte that begins nothing
      {"علی\xd8", "علی" + fix(1)},       // a name cut inside a character
      {"\xd8\xaax\xd8", "تx" + fix(1)},  // after a whole character
      {"\xf0\x9f\x98x", fix(1) + "x"},   // a cut emoji is one character lost
      {"\xc0\xaf", fix(2)},              // overlong form
      {"\xed\xa0\x80", fix(3)},          // a surrogate
      {"\xf4\x90\x80\x80", fix(4)},      // past U+10FFFF
      {"\xe2\x82", fix(1)},              // cut at the end of the text
      {"a\x80\x80"
       "b",
       "a" + fix(2) + "b"},  // stray continuation bytes
  };
  for (const auto& [raw, repaired] : cases) {
    EXPECT_EQ(utf8::Repaired(raw), repaired) << raw;
    EXPECT_EQ(utf8::IsValid(raw), raw == repaired) << raw;
  }

  // Whatever the bytes, the result is well-formed, and repairing it again changes nothing.
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string raw(random() % 24, '\0');
    for (char& c : raw) c = static_cast<char>(0x70 + random() % 0x90);  // mostly non-ASCII
    const std::string repaired = utf8::Repaired(raw);
    ASSERT_TRUE(utf8::IsValid(repaired)) << round;
    ASSERT_EQ(utf8::Repaired(repaired), repaired) << round;
  }

  // The record stays readable and keeps everything that was well-formed.
  ScriptData data;
  data.extraString = "لیگ\xd8";
  data.level = 3;
  const auto back = FromJson<ScriptData>(ToJson(data));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->extraString, "لیگ" + fix(1));
  EXPECT_EQ(back->level, 3);
  EXPECT_EQ(json::EscapedLength(data.extraString), back->extraString.size());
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
