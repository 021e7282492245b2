/*
 * Creates and checks self-describing password texts. Hash joins a random salt and the derived key
 * into one Base64 field after the iteration count. Verify reads the count and salt back, derives
 * the key again from the offered password and compares the two keys.
 */
#include "platform/crypto/password_hasher.h"

#include <charconv>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/pbkdf2.h"

namespace hokm::crypto {

namespace {

// These sizes fix where salt and key lie in the decoded bytes; changing them makes existing texts
// unreadable or misread.
constexpr size_t kSaltSize = 16;
constexpr size_t kKeySize = 20;
// Verification cost is chosen by the stored text; a bound keeps a forged text from stalling
// the server's loop for minutes.
constexpr int kMaxIterations = 1000000;

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::string SecurePasswordHasher::Hash(std::string_view password, int iterations) {
  const std::string salt = SecureRandomBytes(kSaltSize);
  const std::string key = Pbkdf2HmacSha1(password, salt, iterations, kKeySize);
  return std::string(kMarker) + std::to_string(iterations) + "$" + Base64Encode(salt + key);
}

bool SecurePasswordHasher::IsHashSupported(std::string_view text) {
  return text.find(kMarker) != std::string_view::npos;
}

bool SecurePasswordHasher::Verify(std::string_view password, std::string_view text,
                                  std::string* error) {
  // The marker may stand anywhere; whatever precedes it is ignored.
  const size_t marker = text.find(kMarker);
  if (marker == std::string_view::npos) return Fail(error, "The hashtype is not supported");
  const std::string_view rest = text.substr(marker + kMarker.size());
  const size_t dollar = rest.find('$');
  if (dollar == std::string_view::npos) return Fail(error, "malformed hash text");
  int iterations = 0;
  const std::string_view count = rest.substr(0, dollar);
  auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  // The whole field must be a number: "10000x" stops early at the "x", an empty field or an
  // overflow sets ec, and "-5" parses but falls below 1.
  if (ec != std::errc() || end != count.data() + count.size() || iterations < 1 ||
      iterations > kMaxIterations) {
    return Fail(error, "malformed iteration count");
  }
  std::string_view encoded = rest.substr(dollar + 1);
  // A further "$" ends the Base64 field; without one, the whole remainder is taken.
  encoded = encoded.substr(0, encoded.find('$'));
  const auto decoded = Base64Decode(encoded);
  if (!decoded || decoded->size() < kSaltSize + kKeySize) return Fail(error, "malformed hash");
  const std::string salt = decoded->substr(0, kSaltSize);
  const std::string key = Pbkdf2HmacSha1(password, salt, iterations, kKeySize);
  // A wrong password returns false without touching `error`, which is set just for texts that
  // cannot be read.
  return ConstantTimeEquals(key, std::string_view(*decoded).substr(kSaltSize, kKeySize));
}

}  // namespace hokm::crypto
