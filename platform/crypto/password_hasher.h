#pragma once
#include <string>
#include <string_view>

namespace hokm::crypto {

// Salted password hashes as text: "$MYHASH$V1$<iterations>$<Base64 of salt(16) + key(20)>",
// with the key PBKDF2-HMAC-SHA1 over the password. The same text stores account passwords and
// the administrator password.
class SecurePasswordHasher {
 public:
  static constexpr int kIterations = 10000;
  static constexpr std::string_view kMarker = "$MYHASH$V1$";

  // A new hash text with a fresh random salt.
  static std::string Hash(std::string_view password, int iterations = kIterations);
  static bool IsHashSupported(std::string_view text);
  // True when the password matches. A text without the marker, or one whose count or Base64
  // cannot be read, never matches (`error` then says why).
  static bool Verify(std::string_view password, std::string_view text,
                     std::string* error = nullptr);
};

}  // namespace hokm::crypto
