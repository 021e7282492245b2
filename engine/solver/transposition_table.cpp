#include "engine/solver/transposition_table.h"

#include <algorithm>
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
    return low[ml][x & ml] | uint32_t{high[mh][(x >> 7) & mh]} << std::popcount(ml);
  }
};
const Compress kCompress;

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
    uint32_t live = h[0] | h[1] | h[2] | h[3];
    s.live[suit] = static_cast<uint8_t>(std::popcount(live));
    s.plane0[suit] = static_cast<uint16_t>(kCompress(h[1] | h[3], live));
    s.plane1[suit] = static_cast<uint16_t>(kCompress(h[2] | h[3], live));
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

TranspositionTable::TranspositionTable(int bits)
    : entries_(size_t{1} << bits), bucketMask_(((size_t{1} << bits) / kWays) - 1) {}

size_t TranspositionTable::Bucket(const Shape& shape) const {
  uint64_t x = (shape.lengths ^ uint64_t(shape.meta) << 58) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 31;
  x *= 0xC2B2AE3D27D4EB4Full;
  x ^= x >> 29;
  return (x & bucketMask_) * kWays;
}

// The holders of the top tops[suit] cards of each suit, with the counts, in two words.
void TranspositionTable::Pattern(const Shape& shape, const uint8_t tops[kSuits], uint64_t& lo,
                                 uint64_t& hi) {
  uint64_t part[kSuits];
  for (int suit = 0; suit < kSuits; ++suit) {
    int k = tops[suit], drop = shape.live[suit] - k;
    uint64_t mask = (uint64_t{1} << k) - 1;
    part[suit] = uint64_t(k) | (shape.plane0[suit] >> drop & mask) << 4 |
                 (shape.plane1[suit] >> drop & mask) << 17;
  }
  lo = part[0] | part[1] << 30;
  hi = part[2] | part[3] << 30;
}

TranspositionTable::Bounds TranspositionTable::Find(const Shape& shape, int tricksLeft) const {
  Bounds out;
  out.upper = static_cast<uint8_t>(tricksLeft);
  const Entry* e = &entries_[Bucket(shape)];
  for (int i = 0; i < kWays && e[i].used; ++i) {
    if (e[i].lengths != shape.lengths || e[i].meta != shape.meta) continue;
    uint8_t tops[kSuits];
    for (int suit = 0; suit < kSuits; ++suit)
      tops[suit] = static_cast<uint8_t>(
          (suit < 2 ? e[i].pattern >> (30 * suit) : e[i].pattern2 >> (30 * (suit - 2))) & 15);
    uint64_t lo, hi;
    Pattern(shape, tops, lo, hi);
    if (lo != e[i].pattern || hi != e[i].pattern2) continue;
    if (e[i].lower > out.lower || e[i].upper < out.upper)
      for (int suit = 0; suit < kSuits; ++suit)
        out.tops[suit] = std::max(out.tops[suit], tops[suit]);
    out.lower = std::max(out.lower, e[i].lower);
    out.upper = std::min(out.upper, e[i].upper);
    if (e[i].lead != kNoLead) out.lead = e[i].lead;
  }
  return out;
}

void TranspositionTable::Narrow(const Shape& shape, int tricksLeft, const Bounds& b) {
  uint64_t lo, hi;
  Pattern(shape, b.tops, lo, hi);
  Entry* e = &entries_[Bucket(shape)];
  Entry* victim = e;
  for (int i = 0; i < kWays; ++i) {
    if (!e[i].used) {
      victim = &e[i];
      break;
    }
    if (e[i].lengths == shape.lengths && e[i].meta == shape.meta && e[i].pattern == lo &&
        e[i].pattern2 == hi) {
      e[i].lower = std::max(e[i].lower, b.lower);
      e[i].upper = std::min(e[i].upper, b.upper);
      if (b.lead != kNoLead) e[i].lead = b.lead;
      return;
    }
    if (e[i].tricksLeft < victim->tricksLeft) victim = &e[i];
  }
  *victim = {shape.lengths,
             lo,
             hi,
             shape.meta,
             b.lower,
             b.upper,
             b.lead,
             static_cast<uint8_t>(tricksLeft),
             1};
}

void TranspositionTable::Clear() {
  std::fill(entries_.begin(), entries_.end(), Entry{});
}

}  // namespace hokm::solver
