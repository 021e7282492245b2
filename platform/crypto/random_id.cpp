#include "platform/crypto/random_id.h"

#include <string_view>

#include "platform/crypto/crypto.h"

namespace hokm::crypto {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Ids are drawn thousands of times a second; one call to the random source per draw of a few
// bytes cost more than the rest of making an id. Bytes are taken from a block refilled as it
// runs out, one per thread.
class RandomBytePool {
 public:
  unsigned char Next() {
    if (used_ == block_.size()) {
      block_ = SecureRandomBytes(kBlockSize);
      used_ = 0;
    }
    return static_cast<unsigned char>(block_[used_++]);
  }

 private:
  static constexpr size_t kBlockSize = 4096;
  std::string block_;
  size_t used_ = 0;
};

}  // namespace

std::string RandomId() {
  // A partial Fisher-Yates shuffle of the alphabet: the first 11 places are distinct by
  // construction. Each draw rejects bytes above the largest multiple of the range so no
  // character is favoured.
  thread_local RandomBytePool bytes;
  std::string pool(kAlphabet);
  for (size_t i = 0; i < kRandomIdLength; ++i) {
    const unsigned range = static_cast<unsigned>(pool.size() - i);
    const unsigned limit = 256 - 256 % range;
    unsigned value = 0;
    do {
      value = bytes.Next();
    } while (value >= limit);
    std::swap(pool[i], pool[i + value % range]);
  }
  return pool.substr(0, kRandomIdLength);
}

}  // namespace hokm::crypto
