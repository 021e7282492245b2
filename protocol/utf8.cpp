#include "protocol/utf8.h"

#include <simdjson.h>

namespace hokm::protocol::utf8 {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the sequence that `lead` begins and the range its second byte must fall in; 0 for
// a byte that begins no sequence.
struct Lead {
  size_t length;
  unsigned char secondMin;
  unsigned char secondMax;
};

constexpr Lead LeadOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  return {0, 0, 0};
}

}  // namespace

bool IsValid(std::string_view text) {
  return simdjson::validate_utf8(text.data(), text.size());
}

std::string Repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++at;
      continue;
    }
    const Lead shape = LeadOf(lead);
    // The bytes that still fit the sequence; the first one that does not starts over.
    size_t taken = 1;
    while (taken < shape.length && at + taken < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + taken]);
      const bool fits = taken == 1 ? next >= shape.secondMin && next <= shape.secondMax
                                   : next >= 0x80 && next <= 0xBF;
      if (!fits) break;
      ++taken;
    }
    if (shape.length != 0 && taken == shape.length) {
      out.append(text.substr(at, taken));
    } else {
      out.append(kReplacementCharacter);
    }
    at += taken;
  }
  return out;
}

}  // namespace hokm::protocol::utf8
