/*
 * Derives key bytes through OpenSSL, writing straight into a string of the requested length.
 */
#include "platform/crypto/pbkdf2.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace hokm::crypto {

std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                           size_t length) {
  std::string out(length, '\0');
  // Counts below 1 are raised to 1, so 0 and 1 derive the same key.
  if (iterations < 1) iterations = 1;
  const int ok = PKCS5_PBKDF2_HMAC_SHA1(
      password.data(), static_cast<int>(password.size()),
      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
      iterations, static_cast<int>(length), reinterpret_cast<unsigned char*>(out.data()));
  // Throwing keeps an unfinished buffer from being used as a key.
  if (ok != 1) throw std::runtime_error("PBKDF2 failed");
  return out;
}

}  // namespace hokm::crypto
