#include "platform/crypto/random_id.h"

#include <string_view>

#include "platform/crypto/crypto.h"

namespace hokm::crypto {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string RandomId() {
  // A partial Fisher-Yates shuffle of the alphabet: the first 11 places are distinct by
  // construction. Each draw rejects bytes above the largest multiple of the range so no
  // character is favoured.
  std::string pool(kAlphabet);
  std::string bytes;
  size_t used = 0;
  for (size_t i = 0; i < kRandomIdLength; ++i) {
    const unsigned range = static_cast<unsigned>(pool.size() - i);
    const unsigned limit = 256 - 256 % range;
    unsigned value = 0;
    do {
      if (used == bytes.size()) {
        bytes = SecureRandomBytes(32);
        used = 0;
      }
      value = static_cast<unsigned char>(bytes[used++]);
    } while (value >= limit);
    std::swap(pool[i], pool[i + value % range]);
  }
  return pool.substr(0, kRandomIdLength);
}

}  // namespace hokm::crypto
