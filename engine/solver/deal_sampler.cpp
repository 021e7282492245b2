#include "engine/solver/deal_sampler.h"

#include <utility>

namespace hokm::solver {
namespace {

double Factorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

}  // namespace

DealSampler::DealSampler(const HiddenCards& hidden) : hidden_(hidden) {
  for (int j = 0; j < 3; ++j) others_[j] = (hidden.seat + 1 + j) % kSeats;
  cumulative_[0] = 0;
  for (int s = 0; s < kSuits; ++s) {
    suitCount_[s] = Count(SuitCards(hidden.unseen, s));
    cumulative_[s + 1] = cumulative_[s] + suitCount_[s];
  }
  for (auto& plane : prefix_)
    for (auto& row : plane)
      for (double& v : row) v = 0;
  int n0 = hidden.sizes[others_[0]], n1 = hidden.sizes[others_[1]], n2 = hidden.sizes[others_[2]];
  if (n0 < 0 || n1 < 0 || n2 < 0 || n0 + n1 + n2 != cumulative_[kSuits] || n0 >= kMax ||
      n1 >= kMax || n2 >= kMax)
    return;
  prefix_[0][0][0] = 1;
  for (int s = 0; s < kSuits; ++s)
    for (int c0 = 0; c0 < kMax; ++c0)
      for (int c1 = 0; c1 < kMax; ++c1) {
        double base = prefix_[s][c0][c1];
        if (base == 0) continue;
        for (int a = 0; a <= suitCount_[s] && c0 + a < kMax; ++a)
          for (int b = 0; a + b <= suitCount_[s] && c1 + b < kMax; ++b)
            prefix_[s + 1][c0 + a][c1 + b] += base * Ways(s, a, b);
      }
  deals_ = prefix_[kSuits][n0][n1];
}

// The ways to split suit s's unseen cards: a to others_[0], b to others_[1], the rest to
// others_[2], with no card to a seat that has shown the suit void.
double DealSampler::Ways(int suit, int a, int b) const {
  int c = suitCount_[suit] - a - b;
  const int got[3] = {a, b, c};
  for (int j = 0; j < 3; ++j)
    if (got[j] > 0 && (hidden_.voids[others_[j]] >> suit & 1)) return 0;
  return Factorial(suitCount_[suit]) / (Factorial(a) * Factorial(b) * Factorial(c));
}

void DealSampler::Draw(Rng& rng, Mask hands[kSeats]) const {
  for (int j = 0; j < 3; ++j) hands[others_[j]] = 0;
  int c0 = hidden_.sizes[others_[0]], c1 = hidden_.sizes[others_[1]];
  for (int s = kSuits - 1; s >= 0; --s) {
    // Choose this suit's split in proportion to the deals of the lower suits it leaves; when
    // rounding carries `pick` past the end, the last split with deals takes it.
    double pick = rng.Unit() * prefix_[s + 1][c0][c1];
    int a = -1, b = -1;
    for (int x = 0; x <= suitCount_[s] && x <= c0 && pick >= 0; ++x)
      for (int y = 0; x + y <= suitCount_[s] && y <= c1; ++y) {
        double w = prefix_[s][c0 - x][c1 - y] * Ways(s, x, y);
        if (w == 0) continue;
        a = x, b = y;
        pick -= w;
        if (pick < 0) break;
      }
    // Deal the suit's cards: a random order, the first a to one seat, the next b to the next.
    int cards[kRanks], n = 0;
    for (Mask m = SuitCards(hidden_.unseen, s); m; m &= m - 1) cards[n++] = Lowest(m);
    for (int i = n - 1; i > 0; --i) std::swap(cards[i], cards[rng.Below(i + 1)]);
    for (int i = 0; i < n; ++i) hands[others_[i < a ? 0 : i < a + b ? 1 : 2]] |= Bit(cards[i]);
    c0 -= a;
    c1 -= b;
  }
}

}  // namespace hokm::solver
