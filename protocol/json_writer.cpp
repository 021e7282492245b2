#include "protocol/json_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "protocol/utf8.h"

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

// Eight bytes at a time: the nested layers of a reply are long, and the outer ones are dense
// with the quotes and backslashes of the inner ones. Each mask flags (top bit of a byte) exactly
// the bytes asked for; the additions never carry from one byte into the next.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;

uint64_t ZeroBytes(uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word) & kHigh;
}
uint64_t ControlBytes(uint64_t word) {
  return ~(((word & kLow7) + kOnes * 0x60) | word) & kHigh;
}
uint64_t QuoteOrBackslashBytes(uint64_t word) {
  return ZeroBytes(word ^ (kOnes * '"')) | ZeroBytes(word ^ (kOnes * '\\'));
}

// Number of flagged bytes of a mask made by the functions above.
size_t CountFlags(uint64_t flags) {
  return static_cast<size_t>(((flags >> 7) * kOnes) >> 56);
}

// Byte i of a text is bits 8i to 8i+7 of its loaded word, on every target we build for (x86-64,
// ARM64, WebAssembly).
static_assert(std::endian::native == std::endian::little);

uint64_t Load(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// What each byte becomes inside a JSON string, padded to eight bytes so that a byte is written
// with one store and no branch (whether a byte needs escaping is unpredictable in the outer
// layers of a reply).
struct Replacement {
  char bytes[8];
  uint8_t length;
};

constexpr std::array<Replacement, 256> MakeReplacements() {
  constexpr char kHex[] = "0123456789abcdef";
  std::array<Replacement, 256> table{};
  for (int c = 0; c < 256; ++c) {
    Replacement& r = table[c];
    const char escape = kEscape[c];
    if (escape == 0) {
      r.bytes[0] = static_cast<char>(c);
      r.length = 1;
    } else if (escape == 'u') {
      const char text[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      for (int i = 0; i < 6; ++i) r.bytes[i] = text[i];
      r.length = 6;
    } else {
      r.bytes[0] = '\\';
      r.bytes[1] = escape;
      r.length = 2;
    }
  }
  return table;
}
constexpr std::array<Replacement, 256> kReplacement = MakeReplacements();

// Needs eight writable bytes at `write`.
char* WriteByte(char* write, char ch) {
  const Replacement& r = kReplacement[static_cast<unsigned char>(ch)];
  std::memcpy(write, r.bytes, sizeof r.bytes);
  return write + r.length;
}

// A word whose only special bytes are quotes and backslashes (the bulk of a nested layer): each
// flagged byte gets a backslash before it. Byte i lands at i plus the number of flagged bytes
// before it; those offsets come from one multiplication, so the stores do not wait on each
// other. A backslash is written at every byte's place and overwritten by the byte itself where
// none is wanted.
char* WriteQuotesAndBackslashes(char* write, uint64_t word, uint64_t flags) {
  const uint64_t ones = flags >> 7;
  const uint64_t before = (ones * kOnes) - ones;  // flagged bytes before byte i, in byte i
  for (int i = 0; i < 8; ++i) {
    const size_t shift = static_cast<size_t>(i) * 8;
    const size_t at = static_cast<size_t>(i) + ((before >> shift) & 0xFF);
    write[at] = '\\';
    write[at + ((ones >> shift) & 1)] = static_cast<char>(word >> shift);
  }
  return write + 8 + CountFlags(flags);
}

size_t EscapedLengthOfValid(std::string_view text) {
  size_t length = 0;
  const char* read = text.data();
  const char* end = read + text.size();
  for (; end - read >= 8; read += 8) {
    const uint64_t word = Load(read);
    if (ControlBytes(word) != 0) {
      for (int i = 0; i < 8; ++i)
        length += kReplacement[static_cast<unsigned char>(read[i])].length;
    } else {
      length += 8 + CountFlags(QuoteOrBackslashBytes(word));
    }
  }
  for (; read < end; ++read) length += kReplacement[static_cast<unsigned char>(*read)].length;
  return length;
}

void AppendValidString(std::string& out, std::string_view text) {
  // One pass, no counting first: the buffer is sized for the usual expansion and grown in the
  // rare case a text escapes more (a word never needs more than kWordRoom).
  constexpr size_t kWordRoom = 8 * 6 + sizeof(Replacement::bytes);
  size_t used = out.size();
  out.resize(used + text.size() + text.size() / 2 + kWordRoom + 2);
  char* base = out.data();
  char* write = base + used;
  *write++ = '"';
  const char* read = text.data();
  const char* end = read + text.size();
  auto makeRoom = [&] {
    if (static_cast<size_t>(base + out.size() - write) < kWordRoom) {
      used = static_cast<size_t>(write - base);
      out.resize(out.size() * 2);
      base = out.data();
      write = base + used;
    }
  };
  for (; end - read >= 8; read += 8) {
    makeRoom();
    const uint64_t word = Load(read);
    const uint64_t escaped = QuoteOrBackslashBytes(word);
    if (ControlBytes(word) != 0) {
      for (int i = 0; i < 8; ++i) write = WriteByte(write, read[i]);
    } else if (escaped == 0) {
      std::memcpy(write, &word, sizeof word);
      write += 8;
    } else {
      write = WriteQuotesAndBackslashes(write, word, escaped);
    }
  }
  makeRoom();  // the last (at most seven) bytes and the closing quote
  for (; read < end; ++read) write = WriteByte(write, *read);
  *write++ = '"';
  out.resize(static_cast<size_t>(write - base));
}

}  // namespace

size_t EscapedLength(std::string_view text) {
  if (utf8::IsValid(text)) return EscapedLengthOfValid(text);
  return EscapedLengthOfValid(utf8::Repaired(text));
}

void AppendString(std::string& out, std::string_view text) {
  if (utf8::IsValid(text)) {
    AppendValidString(out, text);
  } else {
    AppendValidString(out, utf8::Repaired(text));
  }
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
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no floating-point to_chars: the shortest of 15 to 17
  // digits that reads back as the same value, which is what to_chars writes.
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  out.append(buffer);
#else
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
#endif
}

}  // namespace hokm::protocol::json
