/*
 * Keeps bounds found by searches and hands them to later positions whose suit lengths, meta and
 * top holders agree. MakeShape turns the hands into relative ranks, and the resulting Shape is the
 * key for both Find and Narrow. The holders stay out of the hash, because how many of them must
 * match differs from entry to entry and is checked during the scan of a bucket. Slots fill from
 * the front and are emptied only all together by Clear, so a scan can end at the first unused one.
 */
#include "engine/solver/transposition_table.h"

#include <algorithm>
#include <array>
#include <bit>

namespace hokm::solver {
namespace {

// Parallel bit extract of the bits of x at the places of m, packed low, by table for 7 + 6 bits.
struct Compress {
  uint8_t low[128][128], high[64][64];
  Compress() {
    for (int m = 0; m < 128; ++m)
      for (int x = 0; x < 128; ++x) low[m][x] = Slow(x, m);
    for (int m = 0; m < 64; ++m)
      for (int x = 0; x < 64; ++x) high[m][x] = Slow(x, m);
  }
  static uint8_t Slow(int x, int m) {
    int out = 0, j = 0;
    for (int b = 0; b < 8; ++b)
      if (m >> b & 1) out |= (x >> b & 1) << j++;
    return static_cast<uint8_t>(out);
  }
  uint32_t operator()(uint32_t x, uint32_t m) const {
    uint32_t ml = m & 127, mh = m >> 7;
    // The high part moves up by the number of places the low mask has, which leaves no gap: x =
    // 128 with m = 129 gives 0 from the low table and 1 << 1 from the high one, so 2.
    return low[ml][x & ml] | uint32_t{high[mh][(x >> 7) & mh]} << std::popcount(ml);
  }
};
const Compress kCompress;

// The 13 low bits in reverse order.
struct Reverse {
  uint16_t bits[1 << kRanks];
  Reverse() {
    for (int x = 0; x < (1 << kRanks); ++x) {
      int r = 0;
      for (int b = 0; b < kRanks; ++b) r |= (x >> b & 1) << (kRanks - 1 - b);
      bits[x] = static_cast<uint16_t>(r);
    }
  }
};
const Reverse kReverse;

uint32_t SuitBits(Mask m, int suit) {
  return static_cast<uint32_t>(m >> (suit * kRanks) & kSuitBits);
}

}  // namespace

Shape MakeShape(const Mask hands[kSeats], int leader, int trump, int kind) {
  Shape s;
  s.meta = static_cast<uint8_t>(leader | kind << 2 | trump << 4);
  for (int suit = 0; suit < kSuits; ++suit) {
    uint32_t h[kSeats];
    for (int seat = 0; seat < kSeats; ++seat) {
      h[seat] = SuitBits(hands[seat], suit);
      s.lengths |= uint64_t(std::popcount(h[seat])) << (4 * (suit * kSeats + seat));
    }
    // Reversed, the highest live card comes first and a top-k pattern is the k low bits.
    uint32_t live = kReverse.bits[h[0] | h[1] | h[2] | h[3]];
    // If the three highest live cards lie with seats 3, 0 and 1, low is 101 and high is 001 in
    // binary. Places past the last live card read as seat 0, but equal lengths mean equally many
    // live cards, so two shapes cannot be confused by this.
    uint64_t low = kCompress(kReverse.bits[h[1] | h[3]], live);
    uint64_t high = kCompress(kReverse.bits[h[2] | h[3]], live);
    s.holders[suit / 2] |= (low | high << kRanks) << (26 * (suit % 2));
  }
  return s;
}

Mask TopCards(const Mask hands[kSeats], const uint8_t counts[kSuits]) {
  Mask live = hands[0] | hands[1] | hands[2] | hands[3], out = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    Mask m = SuitCards(live, suit);
    for (int i = 0; i < counts[suit] && m; ++i) {
      out |= Bit(Highest(m));
      m &= ~Bit(Highest(m));
    }
  }
  return out;
}

// `bits` must be at least 4 to make one whole bucket; 12 gives 4096 entries in 256 buckets and a
// mask of 255.
TranspositionTable::TranspositionTable(int bits)
    : entries_(size_t{1} << bits), bucketMask_(((size_t{1} << bits) / kWays) - 1) {}

size_t TranspositionTable::Bucket(const Shape& shape) const {
  // The shift keeps only the low six bits of meta. Shapes that differ above them can share a
  // bucket, and Find and Narrow tell them apart by the full meta.
  uint64_t x = (shape.lengths ^ uint64_t(shape.meta) << 58) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 31;
  x *= 0xC2B2AE3D27D4EB4Full;
  x ^= x >> 29;
  return (x & bucketMask_) * kWays;
}

// Per count k of top cards, the bits of one suit's holders they occupy.
constexpr auto kTopBits = [] {
  std::array<uint64_t, 16> t{};
  for (int k = 0; k < 16; ++k) {
    uint64_t m = (uint64_t{1} << std::min(k, kRanks)) - 1;
    t[k] = m | m << kRanks;
  }
  return t;
}();

void TranspositionTable::TopMask(uint16_t tops, uint64_t mask[2]) {
  mask[0] = kTopBits[tops & 15] | kTopBits[tops >> 4 & 15] << 26;
  mask[1] = kTopBits[tops >> 8 & 15] | kTopBits[tops >> 12 & 15] << 26;
}

TranspositionTable::Bounds TranspositionTable::Find(const Shape& shape, int tricksLeft) const {
  Bounds out;
  out.upper = static_cast<uint8_t>(tricksLeft);
  const Entry* e = &entries_[Bucket(shape)];
  for (int i = 0; i < kWays && e[i].used; ++i) {
    if (e[i].lengths != shape.lengths || e[i].meta != shape.meta) continue;
    uint64_t mask[2];
    TopMask(e[i].tops, mask);
    if (((shape.holders[0] ^ e[i].holders[0]) & mask[0]) ||
        ((shape.holders[1] ^ e[i].holders[1]) & mask[1]))
      continue;
    // An entry that tightens neither bound adds no tops, so the result does not come to rely on
    // more cards for nothing. With 5 tricks left, bounds 2..5 on one top card and then 3..4 on two
    // combine to 3..4 on two.
    if (e[i].lower > out.lower || e[i].upper < out.upper)
      for (int suit = 0; suit < kSuits; ++suit)
        out.tops[suit] = std::max<uint8_t>(out.tops[suit], e[i].tops >> (4 * suit) & 15);
    out.lower = std::max(out.lower, e[i].lower);
    out.upper = std::min(out.upper, e[i].upper);
    if (e[i].lead != kNoLead) out.lead = e[i].lead;
  }
  return out;
}

void TranspositionTable::Narrow(const Shape& shape, int tricksLeft, const Bounds& b) {
  uint16_t tops = 0;
  for (int suit = 0; suit < kSuits; ++suit) tops |= uint16_t(b.tops[suit]) << (4 * suit);
  uint64_t mask[2];
  TopMask(tops, mask);
  // With the holders below the counted tops cleared, results that rely on the same cards compare
  // equal in the loop, whatever lies beneath.
  uint64_t holders[2] = {shape.holders[0] & mask[0], shape.holders[1] & mask[1]};
  Entry* e = &entries_[Bucket(shape)];
  Entry* victim = e;
  for (int i = 0; i < kWays; ++i) {
    if (!e[i].used) {
      victim = &e[i];
      break;
    }
    if (e[i].lengths == shape.lengths && e[i].meta == shape.meta && e[i].tops == tops &&
        e[i].holders[0] == holders[0] && e[i].holders[1] == holders[1]) {
      e[i].lower = std::max(e[i].lower, b.lower);
      e[i].upper = std::min(e[i].upper, b.upper);
      if (b.lead != kNoLead) e[i].lead = b.lead;
      return;
    }
    if (e[i].tricksLeft < victim->tricksLeft) victim = &e[i];
  }
  *victim = {shape.lengths, {holders[0], holders[1]},         tops, shape.meta, b.lower, b.upper,
             b.lead,        static_cast<uint8_t>(tricksLeft), 1};
}

void TranspositionTable::Clear() {
  std::fill(entries_.begin(), entries_.end(), Entry{});
}

}  // namespace hokm::solver
