/*
 * Records a frame's drawing as commands in output pixels and sends them to SDL only in EndFrame,
 * so drawing belongs between BeginFrame and EndFrame. The draw methods map local rectangles
 * through the world transform and attach the innermost clip. EndFrame compares the recorded frame
 * with the previous one and, when the output still holds that one, repaints just the damaged
 * areas. Text and rounded panels live in caches with a byte budget, while images stay until the
 * context is destroyed.
 */
#include "platform/ui/render_context.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/log.h"
#include "platform/ui/node.h"
#include "platform/ui/occlusion.h"
#include "platform/ui/resources.h"

namespace hokm::ui {
namespace {
constexpr size_t kTextBudget = 32u << 20;
constexpr size_t kRoundedBudget = 16u << 20;
constexpr float kRadToDeg = 57.29577951308232f;

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // The id is the key of insets_, so it is assigned before Upload stores an inset.
  AssignTextureId(texture);
  return texture;
}

// Coverage of a rounded rectangle at the pixel's centre, antialiased over one pixel.
float RoundedCoverage(float px, float py, int w, int h, int r) {
  // Clamping finds the nearest point of the rectangle shrunk by r, so one distance serves edges
  // and corners. With r = 10 in a 100 by 100 panel, the pixel at (0.5, 50) is 9.5 away and fully
  // covered, while (0.5, 0.5) is about 13.4 away and empty. r must not exceed half of either side,
  // or the clamp limits cross.
  const float cx = std::clamp(px, static_cast<float>(r), static_cast<float>(w - r));
  const float cy = std::clamp(py, static_cast<float>(r), static_cast<float>(h - r));
  const float dist = std::hypot(px - cx, py - cy);
  return std::clamp(r - dist + 0.5f, 0.0f, 1.0f);
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer)
    : renderer_(renderer),
      texts_(kTextBudget, [this](SDL_Texture* t) { Release(t); }),
      rounded_(kRoundedBudget, [this](SDL_Texture* t) { Release(t); }) {
  // Turned copies are kept for the software renderer only; with others turned_ stays null and
  // turned pictures are recorded as rotated copies.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    turned_ = std::make_unique<TurnedCopies>(renderer_);
  // A single white pixel, stretched and tinted, serves as the picture for rectangles that are not
  // upright.
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(one, nullptr, 0xFFFFFFFFu);
  white_ = Upload(one);
  SDL_FreeSurface(one);
}

RenderContext::~RenderContext() {
  // Emptying the caches goes through Release, which uses insets_ and turned_, so it comes before
  // turned_ is reset.
  texts_.Clear();
  rounded_.Clear();
  turned_.reset();
  if (white_) SDL_DestroyTexture(white_);
  for (auto& [key, texture] : images_)
    if (texture) SDL_DestroyTexture(texture);
}

void RenderContext::BeginFrame(Color clear) {
  texts_.BeginFrame();
  rounded_.BeginFrame();
  frame_.Clear();
  clear_ = clear;
  // Read once per frame, so recording and replay work with the same size.
  output_ = Output();
}

SDL_Rect RenderContext::Output() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {0, 0, w, h};
}

void RenderContext::EndFrame() {
  // Drawn whole past this share of the output: one pass over the calls is cheaper then.
  constexpr long kWholeFrameShare = 60;
  const SDL_Rect& output = output_;
  const long outputArea = static_cast<long>(output.w) * output.h;
  DamageRegion damage;
  // The old pixels can be built upon only if the output keeps them, a frame was finished before,
  // and neither the clear colour nor the output size has changed.
  const bool previousHolds = keepsPixels_ && valid_ && clear_ == previousClear_ &&
                             SDL_RectEquals(&output, &previousOutput_);
  // On an output of 1000 by 1000 pixels, damage of 600000 is still redrawn piece by piece; one
  // pixel more redraws everything.
  bool whole = !previousHolds || !AddDamage(previous_, frame_, damage) ||
               damage.Area() * 100 > outputArea * kWholeFrameShare;
  const SDL_Color clear{clear_.r, clear_.g, clear_.b, clear_.a};
  if (whole) {
    frame_.Replay(renderer_, output, clear, culling_);
    redrawn_ = outputArea;
  } else {
    redrawn_ = 0;
    for (const SDL_Rect& area : damage.rects()) {
      SDL_Rect clipped;
      if (!SDL_IntersectRect(&area, &output, &clipped)) continue;
      frame_.Replay(renderer_, clipped, clear, culling_);
      redrawn_ += static_cast<long>(clipped.w) * clipped.h;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Commands hold texture pointers, turned copies among them, so this waits until the replay is
  // done.
  if (turned_) turned_->DestroyRetired();
  // The frame just drawn becomes the one the next EndFrame compares with.
  std::swap(previous_, frame_);
  frame_.Clear();
  previousClear_ = clear_;
  previousOutput_ = output;
  valid_ = true;
}

// Keeps the two-to-one split of the default budgets: 48 MB gives 32 to text and 16 to rounded
// panels.
void RenderContext::SetCacheBudget(size_t bytes) {
  texts_.SetBudget(bytes * 2 / 3);
  rounded_.SetBudget(bytes / 3);
}

// The determinant is the factor by which areas grow, so its root is the mean scale: (2, 2) gives
// 2, and so does (4, 1). The absolute value covers mirrored transforms.
float RenderContext::PixelScale(const Affine& world) {
  return std::sqrt(std::fabs(world.Determinant()));
}

// Text passes false for mayBeOpaque and is spared the scan for an opaque core. A negative inset
// means there is no such core and is not stored.
SDL_Texture* RenderContext::Upload(SDL_Surface* surface, bool mayBeOpaque) {
  SDL_Texture* texture = MakeTexture(renderer_, surface);
  if (texture && mayBeOpaque)
    if (const int inset = OpaqueInset(surface); inset >= 0) insets_[TextureId(texture)] = inset;
  if (turned_) turned_->Track(texture, surface);
  return texture;
}

void RenderContext::Release(SDL_Texture* texture) {
  // The id is read from the texture, so the entry has to go before the texture is destroyed.
  insets_.erase(TextureId(texture));
  if (turned_) turned_->Forget(texture);
  SDL_DestroyTexture(texture);
}

void RenderContext::DrawTexture(SDL_Texture* texture, const Affine& world, LocalRect rect,
                                Color color, float alpha, const SDL_Rect* source) {
  if (!texture || rect.w == 0 || rect.h == 0) return;
  // Where y grows upward, the picture's top edge is at rect.y + rect.h. For a rect of {-10, -20,
  // 20, 40} the drawing then starts at (-10, 20) and ey runs 40 units down, which keeps the
  // picture upright.
  const bool yUp = world.Determinant() < 0;
  const Vec2 topLeft = yUp ? Vec2{rect.x, rect.y + rect.h} : Vec2{rect.x, rect.y};
  const Vec2 o = world.Apply(topLeft);
  const Vec2 ex = world.ApplyVector({rect.w, 0});
  const Vec2 ey = world.ApplyVector({0, yUp ? -rect.h : rect.h});
  const float w = ex.Length(), h = ey.Length();
  if (w < 0.01f || h < 0.01f) return;
  // SDL turns a copy about the middle of its destination, so dst is the unturned rectangle around
  // the same centre. Only the lengths of both edges and the direction of ex survive; a shear would
  // be lost.
  const Vec2 centre = o + ex * 0.5f + ey * 0.5f;
  const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
  const double angle = std::atan2(ex.y, ex.x) * kRadToDeg;
  const uint8_t a8 = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * color.a);
  DrawCommand c;
  c.texture = texture;
  // Opaque pictures are marked so on their texture and drawn without blending.
  SDL_GetTextureBlendMode(texture, &c.blend);
  c.color = {color.r, color.g, color.b, a8};
  if (auto inset = insets_.find(TextureId(texture)); inset != insets_.end())
    c.opaqueInset = static_cast<int16_t>(std::min(inset->second, 32767));
  if (source) c.hasSource = true, c.source = *source;
  if (!clips_.empty()) c.hasClip = true, c.clip = clips_.back();
  if (std::fabs(angle) < 0.01) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // With a source only that part is shown, so its size decides whether this is a one-to-one
    // copy.
    if (source) tw = source->w, th = source->h;
    // A picture 120 pixels wide that comes out 120.4 wide at x = 10.3 is copied at x = 10 with its
    // own width.
    if (std::fabs(w - tw) < 1 && std::fabs(h - th) < 1) {
      // Made at the size it is shown (text, panels): copied pixel for pixel, never resampled
      // half a pixel off, which is what blurs small letters. Nearest sampling then gives the
      // same picture as filtering, for less work.
      c.scale = SDL_ScaleModeNearest;
      c.dst = {std::round(dst.x), std::round(dst.y), float(tw), float(th)};
    } else {
      c.dst = dst;
    }
    Record(c);
    return;
  }
  // Copies are looked up by whole texture, so a partial source skips them. When Find has none, the
  // rotated copy below is recorded instead.
  if (!source && turned_) {
    if (auto copy = turned_->Find(texture, centre, w, h, angle)) {
      c.texture = copy->texture;
      c.blend = SDL_BLENDMODE_BLEND;  // the turned copy has see-through corners
      c.opaqueInset = -1;
      c.scale = SDL_ScaleModeNearest;
      c.dst = {float(copy->dst.x), float(copy->dst.y), float(copy->dst.w), float(copy->dst.h)};
      Record(c);
      return;
    }
  }
  c.kind = DrawCommand::Kind::kCopyRotated;
  c.dst = dst;
  c.angle = angle;
  Record(c);
}

void RenderContext::DrawRect(const Affine& world, LocalRect rect, Color color, float alpha) {
  // Nonzero b or c means a turn or shear, which an upright fill cannot show.
  if (std::fabs(world.b) > 1e-4f || std::fabs(world.c) > 1e-4f)
    return DrawTexture(white_, world, rect, color, alpha);
  // Upright rectangles are filled directly: far cheaper than stretching a texture.
  const Vec2 a = world.Apply({rect.x, rect.y}), b = world.Apply({rect.x + rect.w, rect.y + rect.h});
  // A mirrored transform swaps which corner is the smaller, hence the minimum and the absolute
  // size.
  const SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y)};
  const uint8_t a8 = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * color.a);
  DrawCommand c;
  c.kind = DrawCommand::Kind::kFill;
  // A fully opaque fill is written without blending, which is also what OpaqueCore requires before
  // it lets a fill hide earlier calls.
  c.blend = a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  c.color = {color.r, color.g, color.b, a8};
  c.dst = r;
  if (!clips_.empty()) c.hasClip = true, c.clip = clips_.back();
  Record(c);
}

SDL_Texture* RenderContext::RoundedTexture(int w, int h, int radius) {
  // The colour is not part of the key: the texture is white with the coverage in its alpha, and
  // the tint is applied when it is drawn.
  auto key = std::make_tuple(w, h, radius);
  if (auto* hit = rounded_.Find(key)) return hit->texture;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float c = RoundedCoverage(x + 0.5f, y + 0.5f, w, h, radius);
      // The pitch is in bytes and a pixel takes four, hence the division.
      pixels[y * surface->pitch / 4 + x] =
          (static_cast<uint32_t>(c * 255.0f + 0.5f) << 24) | 0xFFFFFF;
    }
  SDL_Texture* texture = Upload(surface);
  SDL_FreeSurface(surface);
  // A failure is not cached, so the next draw tries again.
  if (!texture) return nullptr;
  rounded_.Insert(key, {texture, w, h});
  return texture;
}

void RenderContext::DrawRoundedRect(const Affine& world, LocalRect rect, float radius, Color color,
                                    float alpha) {
  const float scale = PixelScale(world);
  if (radius <= 0) return DrawRect(world, rect, color, alpha);
  // Made at the size the panel has on screen, so an upright panel is copied, not stretched.
  auto pixels = [](float v) { return std::max(2, static_cast<int>(std::lround(v))); };
  // At least 2 pixels per side keeps the upper limit of the radius below at 1 or more, so the
  // clamp stays valid.
  const int w = pixels(rect.w * scale), h = pixels(rect.h * scale);
  // A radius of 12 at scale 1.5 becomes 18, but on a panel of 100 by 20 pixels it is held to 10,
  // half the shorter side.
  const int r = std::clamp(static_cast<int>(radius * scale + 0.5f), 1, std::min(w, h) / 2);
  DrawTexture(RoundedTexture(w, h, r), world, rect, color, alpha);
}

void RenderContext::DrawTriangles(const Affine& world, const std::vector<Vec2>& points, Color color,
                                  float alpha) {
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(points.size());
  const SDL_Color c{color.r, color.g, color.b,
                    static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * color.a)};
  for (Vec2 p : points) {
    const Vec2 q = world.Apply(p);
    vertices.push_back({{q.x, q.y}, c, {0, 0}});
  }
  DrawCommand command;
  if (!clips_.empty()) command.hasClip = true, command.clip = clips_.back();
  frame_.AddTriangles(vertices, command, output_);
}

RenderContext::TextTexture RenderContext::Text(const std::string& utf8, const TextStyle& style) {
  // A style field that changes the picture has to be part of this key, or texts that differ only
  // in it would share one texture.
  TextKey key{utf8, style.pixelSize, style.wrapWidth, static_cast<int>(style.align),
              static_cast<int>(style.direction)};
  if (auto* hit = texts_.Find(key)) return {hit->texture, hit->width, hit->height};
  TextRenderer* text = TextRenderer::Instance();
  if (!text) return {};
  SDL_Surface* surface = text->Render(utf8, style);
  if (!surface) return {};
  TextTexture made{Upload(surface, false), surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (!made.texture) return {};
  texts_.Insert(key, {made.texture, made.width, made.height});
  return made;
}

// A failed load is remembered as null, so a missing image is searched for and logged once, not in
// every frame.
SDL_Texture* RenderContext::Image(const std::string& name) {
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  SDL_Texture* texture = nullptr;
  if (auto file = Resources::Instance().FindFile(name)) {
    if (SDL_Surface* surface = IMG_Load(file->c_str())) {
      texture = Upload(surface);
      SDL_FreeSurface(surface);
    }
  }
  if (!texture) Log("Image not found: " + name);
  images_[name] = texture;
  return texture;
}

// Shares its map with Image, so a key must not equal an image name. A known key returns the stored
// texture and ignores the surface; changed pixels need a new key.
SDL_Texture* RenderContext::TextureFromSurface(const std::string& key, SDL_Surface* surface) {
  if (auto it = images_.find(key); it != images_.end()) return it->second;
  SDL_Texture* texture = surface ? Upload(surface) : nullptr;
  images_[key] = texture;
  return texture;
}

bool RenderContext::PushClip(const Affine& world, const Node& node) {
  // A clip is an upright rectangle, so a turned node gets none. Nothing is pushed then, and the
  // caller must not call PopClip.
  if (std::fabs(world.b) > 1e-4f || std::fabs(world.c) > 1e-4f) return false;
  const Vec2 a = world.Apply({-node.pivot.x * node.size.x, -node.pivot.y * node.size.y});
  const Vec2 b = world.Apply({(1 - node.pivot.x) * node.size.x, (1 - node.pivot.y) * node.size.y});
  SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))),
             static_cast<int>(std::floor(std::min(a.y, b.y))),
             static_cast<int>(std::ceil(std::fabs(b.x - a.x))),
             static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
  // Each entry is already cut to the ones around it, so drawing needs only the last.
  if (!clips_.empty()) SDL_IntersectRect(&r, &clips_.back(), &r);
  clips_.push_back(r);
  return true;
}

// Call once for each PushClip that returned true; popping an empty stack is undefined.
void RenderContext::PopClip() {
  clips_.pop_back();
}

}  // namespace hokm::ui
