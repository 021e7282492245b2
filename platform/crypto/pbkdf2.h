#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hokm::crypto {

// PBKDF2 (RFC 2898) with HMAC-SHA1: `length` derived bytes from the password's bytes, the salt
// and the iteration count (at least 1).
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                           size_t length);

}  // namespace hokm::crypto
