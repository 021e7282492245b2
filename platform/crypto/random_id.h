#pragma once
#include <string>

namespace hokm::crypto {

// An identifier of 11 different characters, in random order, from A-Z, a-z and 0-9, drawn from
// the cryptographic random source (account ids, room ids, message ids).
std::string RandomId();

inline constexpr size_t kRandomIdLength = 11;

}  // namespace hokm::crypto
