/*
 * Checks the cryptographic helpers through their public functions: PBKDF2 against known answers,
 * Base64 in both directions, the text form of password hashes, and random ids. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/password_hasher.h"
#include "platform/crypto/pbkdf2.h"
#include "platform/crypto/random_id.h"

namespace hokm::crypto {
namespace {

TEST(Pbkdf2Test, MatchesPublishedVectors) {
  // RFC 6070 test vectors for PBKDF2-HMAC-SHA1.
  struct Case {
    // Both may contain NUL bytes, so the last case passes explicit lengths (9 and 5); without them
    // the strings would end at the NUL.
    std::string password, salt;
    int iterations;
    // In bytes, half the number of hex digits. 25 is more than the 20 bytes of one SHA-1 output,
    // so that case needs a second block.
    size_t length;
    std::string hex;
  } cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length)), c.hex);
  }
}

TEST(Base64Test, RoundTripsAndRejectsNonCanonicalText) {
  // Lengths 0 to 3 cover each padding: one byte gives two '=', two give one, three give none. The
  // last string adds a NUL and a byte above 0x7f.
  for (std::string bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                            std::string("\0\xff\x10", 3)}) {
    auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytes);
  }
  EXPECT_EQ(Base64Encode("foob"), "Zm9vYg==");
  for (const char* bad : {"Zm9vYg=", "Zm9v Yg==", "Zm=vYg==", "Zm9vYg*=", "===="}) {
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  }
}

TEST(PasswordHasherTest, HashTextFormatAndVerification) {
  const std::string hash = SecurePasswordHasher::Hash("رمز عبور");
  // rfind from position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(hash.rfind("$MYHASH$V1$10000$", 0), 0u) << hash;
  EXPECT_EQ(hash.size(), std::string("$MYHASH$V1$10000$").size() + 48);
  EXPECT_TRUE(SecurePasswordHasher::IsHashSupported(hash));
  EXPECT_TRUE(SecurePasswordHasher::Verify("رمز عبور", hash));
  EXPECT_FALSE(SecurePasswordHasher::Verify("رمز", hash));
  EXPECT_NE(SecurePasswordHasher::Hash("x"), SecurePasswordHasher::Hash("x"));  // fresh salt

  // The iteration count is read from the text.
  EXPECT_TRUE(SecurePasswordHasher::Verify("", SecurePasswordHasher::Hash("", 1)));

  std::string error;
  EXPECT_FALSE(SecurePasswordHasher::Verify("", "", &error));
  EXPECT_EQ(error, "The hashtype is not supported");
  // Each keeps the supported prefix, so the fault lies in what follows it; Verify must answer
  // false and not throw.
  for (const char* malformed : {"$MYHASH$V1$", "$MYHASH$V1$abc$AAAA", "$MYHASH$V1$0$AAAA",
                                "$MYHASH$V1$10$AAAA", "$MYHASH$V1$999999999$AAAA"}) {
    EXPECT_FALSE(SecurePasswordHasher::Verify("", malformed)) << malformed;
  }
}

TEST(RandomIdTest, ElevenDistinctLettersAndDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = RandomId();
    ASSERT_EQ(id.size(), 11u);
    // A set drops repeats, so 11 members mean that no character occurs twice in the id.
    EXPECT_EQ(std::set<char>(id.begin(), id.end()).size(), 11u) << id;
    for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace hokm::crypto
