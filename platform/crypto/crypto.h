#pragma once
#include <string>
#include <string_view>

namespace hokm::crypto {

// Bytes from the operating system's cryptographic random source.
std::string SecureRandomBytes(size_t count);
// HMAC-SHA256 of data under key, as raw bytes.
std::string HmacSha256(std::string_view key, std::string_view data);
std::string ToHex(std::string_view bytes);
// Compares in time independent of where the inputs differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace hokm::crypto
