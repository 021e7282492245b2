#pragma once
// Texts on the wire are UTF-8, and every receiver drops a whole envelope that is not. A text
// that reaches the writer with broken bytes (a damaged file, a document another program wrote, a
// name cut in the middle of a character) must not cost the whole reply, so the writer sends such
// a text with each broken sequence replaced by U+FFFD.
#include <string>
#include <string_view>

namespace hokm::protocol::utf8 {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValid(std::string_view text);

// `text` with every maximal ill-formed subsequence replaced by U+FFFD (the replacement the
// Unicode standard recommends, so every reader of the result sees the same characters).
std::string Repaired(std::string_view text);

}  // namespace hokm::protocol::utf8
