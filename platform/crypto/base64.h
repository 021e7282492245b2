#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace hokm::crypto {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);
// Nothing when the text is not canonical padded Base64 (wrong length, a foreign character,
// padding in the middle).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace hokm::crypto
