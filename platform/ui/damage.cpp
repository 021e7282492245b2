#include "platform/ui/damage.h"

#include <algorithm>

namespace hokm::ui {
namespace {
long AreaOf(const SDL_Rect& r) {
  return static_cast<long>(r.w) * r.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

// Joining costs the area the union adds beyond its parts; a little is worth it for fewer
// passes over the calls.
long JoinCost(const SDL_Rect& a, const SDL_Rect& b) {
  return AreaOf(Union(a, b)) - AreaOf(a) - AreaOf(b);
}
constexpr long kFreeJoin = 64 * 64;
}  // namespace

void DamageRegion::Add(const SDL_Rect& rect) {
  if (rect.w <= 0 || rect.h <= 0) return;
  SDL_Rect grown = rect;
  // Keep absorbing rectangles the growing one makes cheap to take in.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects_.size(); ++i)
      if (JoinCost(grown, rects_[i]) <= kFreeJoin) {
        grown = Union(grown, rects_[i]);
        rects_.erase(rects_.begin() + static_cast<long>(i));
        joined = true;
        break;
      }
  }
  rects_.push_back(grown);
  while (rects_.size() > maxRects_) {
    size_t bestI = 0, bestJ = 1;
    long best = JoinCost(rects_[0], rects_[1]);
    for (size_t i = 0; i < rects_.size(); ++i)
      for (size_t j = i + 1; j < rects_.size(); ++j)
        if (const long cost = JoinCost(rects_[i], rects_[j]); cost < best)
          best = cost, bestI = i, bestJ = j;
    rects_[bestI] = Union(rects_[bestI], rects_[bestJ]);
    rects_.erase(rects_.begin() + static_cast<long>(bestJ));
  }
}

long DamageRegion::Area() const {
  long area = 0;
  for (const SDL_Rect& r : rects_) area += AreaOf(r);
  return area;
}

bool AddDamage(const DrawList& before, const DrawList& after, DamageRegion& damage, int maxEdits) {
  const auto& a = before.commands();
  const auto& b = after.commands();
  auto same = [&](int i, int j) { return before.Same(a[i], after, b[j]); };
  // Most frames change a few calls in the middle: the common ends are matched first.
  int lo = 0, endA = static_cast<int>(a.size()), endB = static_cast<int>(b.size());
  while (lo < endA && lo < endB && same(lo, lo)) ++lo;
  while (endA > lo && endB > lo && same(endA - 1, endB - 1)) --endA, --endB;
  const int n = endA - lo, m = endB - lo;
  auto removed = [&](int i) { damage.Add(a[lo + i].bounds); };
  auto added = [&](int j) { damage.Add(b[lo + j].bounds); };
  if (n == 0 || m == 0) {
    for (int i = 0; i < n; ++i) removed(i);
    for (int j = 0; j < m; ++j) added(j);
    return true;
  }
  // Myers' greedy search for the shortest edit script, keeping each round's furthest reach
  // to walk the script back.
  const int most = std::min(n + m, maxEdits);
  const int offset = most + 1;
  std::vector<int> v(2 * offset + 1, 0);
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= most && found < 0; ++d) {
    trace.push_back(v);
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                  ? v[offset + k + 1]
                  : v[offset + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && same(lo + x, lo + y)) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return false;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& prev = trace[d];
    const int k = x - y;
    const int prevK =
        (k == -d || (k != d && prev[offset + k - 1] < prev[offset + k + 1])) ? k + 1 : k - 1;
    const int prevX = prev[offset + prevK], prevY = prevX - prevK;
    while (x > prevX && y > prevY) --x, --y;
    if (x == prevX)
      added(prevY);
    else
      removed(prevX);
    x = prevX, y = prevY;
  }
  return true;
}

}  // namespace hokm::ui
