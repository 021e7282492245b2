/*
 * Converts between raw bytes and padded Base64 through OpenSSL's block functions, which work in
 * whole groups of 3 bytes and 4 characters. Decoding first checks the text's shape and counts its
 * padding, then uses that count to trim the result.
 */
#include "platform/crypto/base64.h"

#include <openssl/evp.h>

namespace hokm::crypto {

std::string Base64Encode(std::string_view bytes) {
  // Rounds up to whole groups: 36 bytes give 48 characters, and 1 byte gives 4. OpenSSL also
  // writes a closing zero, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return out;
}

namespace {

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// EVP_DecodeBlock skips blanks and accepts padding anywhere; stored hashes must be exact.
bool IsCanonical(std::string_view text, size_t& padding) {
  if (text.size() % 4 != 0) return false;
  // At most two "=" count as padding, so in "A===" the third one is left for the loop below, which
  // rejects it.
  padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i + padding < text.size(); ++i) {
    if (!IsBase64Char(text[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> Base64Decode(std::string_view text) {
  size_t padding = 0;
  if (!IsCanonical(text, padding)) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // OpenSSL counts padding as decoded zero bytes: "QQ==" reports 3 bytes, and taking away 2 leaves
  // the single byte "A".
  out.resize(static_cast<size_t>(written) - padding);
  return out;
}

}  // namespace hokm::crypto
