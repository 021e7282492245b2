/*
 * Caches turned and scaled pictures, made in software from tracked source pixels. Track stores an
 * ARGB copy under a fresh id, and Find looks up id, size and half degree, calling Turn on a miss.
 * Copies that are evicted or forgotten move to retired_ and live until DestroyRetired. copies_ and
 * lru_ hold the same keys, so they must change together.
 */
#include "platform/ui/turned_copies.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/draw_list.h"

namespace hokm::ui {
namespace {
constexpr size_t kMaxCopies = 192;
// Limits the upright size asked for; the turned copy can be larger.
constexpr int kMaxSide = 1024;

struct Rgba {
  float r, g, b, a;
};

Rgba Texel(const SDL_Surface* s, int x, int y) {
  // Outside the picture everything is transparent, which lets the borders fade out smoothly.
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
  const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  return {float((p >> 16) & 0xFF), float((p >> 8) & 0xFF), float(p & 0xFF), float(p >> 24)};
}

// Bilinear sample at source pixel coordinates, with colours weighted by their alpha so that
// transparent neighbours do not darken the edges.
uint32_t Sample(const SDL_Surface* s, float u, float v) {
  // Pixel centres lie at halves: u = 10.5 reads pixel 10 alone, u = 11 mixes 10 and 11 equally.
  // floor rounds down for negative values too, so the weights stay between 0 and 1 at the left and
  // top borders.
  const float fx = u - 0.5f, fy = v - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  float r = 0, g = 0, b = 0, a = 0;
  const float weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  for (int i = 0; i < 4; ++i) {
    const Rgba t = Texel(s, x0 + (i & 1), y0 + (i >> 1));
    const float wa = weights[i] * t.a;
    r += wa * t.r;
    g += wa * t.g;
    b += wa * t.b;
    a += wa;
  }
  // Nearly transparent results become 0, which also avoids dividing by a tiny alpha below. An
  // opaque red pixel mixed equally with a transparent one has a = 127.5, giving full red with
  // alpha 128.
  if (a < 0.5f) return 0;
  auto channel = [&](float c) { return static_cast<uint32_t>(std::clamp(c / a, 0.0f, 255.0f)); };
  const uint32_t alpha = static_cast<uint32_t>(std::min(255.0f, a + 0.5f));
  return alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}
}  // namespace

// Frees the copies and the source pixels; the textures used as keys in sources_ belong to the
// caller. The renderer must still exist here, because destroying it frees its textures.
TurnedCopies::~TurnedCopies() {
  DestroyRetired();
  for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
  for (auto& [texture, source] : sources_) SDL_FreeSurface(source.pixels);
}

void TurnedCopies::Track(SDL_Texture* texture, SDL_Surface* pixels) {
  if (!texture || !pixels) return;
  // Converted before the old entry is forgotten, so a failed conversion leaves the earlier source
  // in use. The caller keeps ownership of `pixels`.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  Forget(texture);
  // The new id keeps copies of earlier pixels from matching, even when SDL reuses a texture's
  // address.
  sources_[texture] = Source{++lastId_, argb};
}

void TurnedCopies::Forget(SDL_Texture* texture) {
  auto it = sources_.find(texture);
  if (it == sources_.end()) return;
  const uint64_t id = it->second.id;
  SDL_FreeSurface(it->second.pixels);
  sources_.erase(it);
  // Keys are ordered by id first, but the scan goes over the whole map, which kMaxCopies keeps
  // short.
  for (auto c = copies_.begin(); c != copies_.end();) {
    if (std::get<0>(c->first) != id) {
      ++c;
      continue;
    }
    retired_.push_back(c->second.texture);
    lru_.erase(c->second.lru);
    c = copies_.erase(c);
  }
}

SDL_Texture* TurnedCopies::Turn(const Source& source, int width, int height, int halfDegrees,
                                int* outW, int* outH) {
  const double rad = halfDegrees * 0.5 * 3.14159265358979 / 180;
  const float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
  // The box around the turned picture, plus a pixel on each side for soft edges: 100 x 50 turned
  // by 90 degrees needs 52 x 102.
  const int w = static_cast<int>(std::ceil(std::fabs(width * cs) + std::fabs(height * sn))) + 2;
  const int h = static_cast<int>(std::ceil(std::fabs(width * sn) + std::fabs(height * cs))) + 2;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const SDL_Surface* src = source.pixels;
  const float sx = static_cast<float>(src->w) / width, sy = static_cast<float>(src->h) / height;
  auto* pixels = static_cast<uint32_t*>(out->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Back from the turned picture to the upright one, about both centres.
      const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
      // The inverse rotation, so that each target pixel finds its source and no holes appear. The
      // next step moves the origin to the upright picture's corner and scales to source pixels.
      const float ux = dx * cs + dy * sn, uy = -dx * sn + dy * cs;
      pixels[y * (out->pitch / 4) + x] =
          Sample(src, (ux + width / 2.0f) * sx, (uy + height / 2.0f) * sy);
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, out);
  SDL_FreeSurface(out);
  // The corners around the turned picture are transparent, so it has to be drawn with blending.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  AssignTextureId(texture);
  *outW = w;
  *outH = h;
  return texture;
}

void TurnedCopies::DestroyRetired() {
  for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
  retired_.clear();
}

std::optional<TurnedCopies::Placed> TurnedCopies::Find(SDL_Texture* texture, Vec2 centre,
                                                       float width, float height, double degrees) {
  auto source = sources_.find(texture);
  const int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
  if (source == sources_.end() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return std::nullopt;
  // fmod keeps the sign, so -90 is lifted to 270. The modulo below catches rounding up to a full
  // turn: 359.9 gives 720 half degrees, which becomes 0.
  double turned = std::fmod(degrees, 360.0);
  if (turned < 0) turned += 360;
  const int halfDegrees = static_cast<int>(std::lround(turned * 2)) % 720;
  const Key key{source->second.id, w, h, halfDegrees};
  auto it = copies_.find(key);
  if (it == copies_.end()) {
    Copy copy;
    copy.texture = Turn(source->second, w, h, halfDegrees, &copy.width, &copy.height);
    // A failure is not stored, so the next call tries again, and nothing has been evicted for it.
    if (!copy.texture) return std::nullopt;
    // Makes room before inserting, so the new copy cannot be the one evicted.
    while (copies_.size() >= kMaxCopies) {
      auto oldest = copies_.find(lru_.back());
      retired_.push_back(oldest->second.texture);
      copies_.erase(oldest);
      lru_.pop_back();
    }
    lru_.push_front(key);
    copy.lru = lru_.begin();
    it = copies_.emplace(key, copy).first;
  } else {
    // splice moves the node without invalidating the iterator kept in the copy.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
  }
  const Copy& copy = it->second;
  return Placed{
      copy.texture,
      {static_cast<int>(std::lround(centre.x - copy.width / 2.0f)),
       static_cast<int>(std::lround(centre.y - copy.height / 2.0f)), copy.width, copy.height}};
}

}  // namespace hokm::ui
