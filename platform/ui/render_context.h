#pragma once
#include <SDL2/SDL.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/ui/damage.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_renderer.h"
#include "platform/ui/texture_cache.h"
#include "platform/ui/turned_copies.h"

namespace hokm::ui {

class Node;

// Everything drawing needs for one SDL renderer: the renderer itself and the textures made
// for it (text, rounded panels, images), cached so that a still scene costs only copies.
//
// A frame's drawing calls are recorded between BeginFrame and EndFrame and issued at its end.
// Where the output keeps its pixels from one frame to the next, only what differs from the
// previous frame is drawn again: the damaged rectangles are cleared and every call that meets
// them is issued clipped to them, which gives the same pixels as drawing the whole frame
// (clipping never changes a pixel inside the clip) for a fraction of the fill.
class RenderContext {
 public:
  explicit RenderContext(SDL_Renderer* renderer);
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // Starts recording a frame over `clear`: what this frame draws stays cached through it.
  void BeginFrame(Color clear);
  // Draws the recorded frame into the output (not presented).
  void EndFrame();
  // Whether the output still holds the previous frame when the next begins (a window surface,
  // a single-buffered surface); when not, every frame is drawn whole.
  void SetOutputKeepsPixels(bool keeps) { keepsPixels_ = keeps; }
  // The next frame is drawn whole (the output was lost, resized or shown elsewhere).
  void Invalidate() { valid_ = false; }
  // Leaving out what opaque calls hide (on unless a test compares against plain drawing).
  void SetOcclusionCulling(bool on) { culling_ = on; }
  // Pixels the last EndFrame drew (cleared and drawn over).
  long RedrawnPixels() const { return redrawn_; }
  // Bytes of text and panel textures kept between frames (32 MiB unless set).
  void SetCacheBudget(size_t bytes);
  size_t CachedBytes() const { return texts_.bytes() + rounded_.bytes(); }

  // Draws `texture` (or the part `source` of it) over `rect` of a node whose world transform
  // is `world`. In a y-up space (a camera layer) the texture's top is the rectangle's upper
  // edge there too.
  void DrawTexture(SDL_Texture* texture, const Affine& world, LocalRect rect, Color color,
                   float alpha, const SDL_Rect* source = nullptr);
  void DrawRect(const Affine& world, LocalRect rect, Color color, float alpha);
  void DrawRoundedRect(const Affine& world, LocalRect rect, float radius, Color color, float alpha);
  // A filled triangle list in local units.
  void DrawTriangles(const Affine& world, const std::vector<Vec2>& points, Color color,
                     float alpha);

  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // White text, rendered once per text and style.
  TextTexture Text(const std::string& utf8, const TextStyle& style);
  // An image file found through Resources, loaded once; null when it cannot be read.
  SDL_Texture* Image(const std::string& name);
  // A texture made from a surface the caller keeps ownership of, cached under `key`.
  SDL_Texture* TextureFromSurface(const std::string& key, SDL_Surface* surface);

  // Clipping to a node's rectangle; Push returns false (and pushes nothing) when the node is
  // rotated, where an axis-aligned clip would be wrong.
  bool PushClip(const Affine& world, const Node& node);
  void PopClip();
  // The clip in force, in output pixels (valid while a PushClip is in effect).
  const SDL_Rect& CurrentClip() const { return clips_.back(); }

  // Pixels per local unit of a transform, for rendering text and corners crisply.
  static float PixelScale(const Affine& world);

 private:
  using TextKey = std::tuple<std::string, int, int, int, int>;
  SDL_Texture* RoundedTexture(int w, int h, int radius);
  // Textures made here; with the software renderer their pixels are kept for turned copies.
  SDL_Texture* Upload(SDL_Surface* surface, bool mayBeOpaque = true);
  void Release(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  std::unique_ptr<TurnedCopies> turned_;  // software renderer only
  SDL_Rect Output() const;
  void Record(DrawCommand command) { frame_.Add(command, output_); }

  SDL_Texture* white_ = nullptr;
  DrawList frame_, previous_;
  SDL_Rect output_{}, previousOutput_{};
  Color clear_, previousClear_;
  std::unordered_map<uint64_t, int> insets_;  // texture identity -> OpaqueInset
  bool keepsPixels_ = false;
  bool culling_ = true;
  bool valid_ = false;
  long redrawn_ = 0;
  TextureCache<TextKey> texts_;
  TextureCache<std::tuple<int, int, int>> rounded_;
  std::unordered_map<std::string, SDL_Texture*> images_;
  std::vector<SDL_Rect> clips_;
};

}  // namespace hokm::ui
