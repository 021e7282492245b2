#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace hokm::ui {

// One drawing call of a frame, kept with everything that decides its pixels, so that two
// frames can be compared call by call and only what changed is drawn again.
struct DrawCommand {
  enum class Kind : uint8_t { kCopy, kCopyRotated, kFill, kTriangles };
  Kind kind = Kind::kCopy;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  bool hasSource = false;
  bool hasClip = false;
  SDL_Color color{255, 255, 255, 255};  // colour and alpha modulation, or the fill colour
  SDL_Texture* texture = nullptr;
  // Who the texture is (see TextureId): a freed texture's address may come back for another.
  uint64_t textureId = 0;
  SDL_Rect source{};
  SDL_FRect dst{};   // kCopy, kCopyRotated, kFill
  double angle = 0;  // kCopyRotated: degrees clockwise about the centre of `dst`
  uint32_t firstVertex = 0, vertexCount = 0;  // kTriangles
  // How far in from its edges the texture is wholly opaque, in texels; -1: nowhere.
  int16_t opaqueInset = -1;
  SDL_Rect clip{};
  // Output pixels the call may change; empty when it changes none.
  SDL_Rect bounds{};
};

// |cos| and |sin| of a turn of `degrees`: how the width and height of a turned box mix into
// the extents of the box around it.
void TurnFactors(double degrees, float* cosine, float* sine);

// The identity of a texture made for drawing, unique for the life of the process; 0 for a
// texture that was never given one, which never counts as unchanged.
uint64_t TextureId(SDL_Texture* texture);
// Gives a new texture its identity.
void AssignTextureId(SDL_Texture* texture);

// A frame's drawing calls in order, with the vertices of its triangle lists.
class DrawList {
 public:
  void Clear();
  // Adds `command` with its bounds worked out from its geometry and clip, inside `output`.
  void Add(DrawCommand command, const SDL_Rect& output);
  void AddTriangles(const std::vector<SDL_Vertex>& vertices, DrawCommand command,
                    const SDL_Rect& output);
  // Clears `area` to `clear` and issues the calls whose bounds meet it, each clipped to its own
  // clip and `area`. With `cull`, what an opaque call hides is neither cleared nor drawn under
  // it: those pixels end as that call leaves them whatever was there, so the picture is the same.
  void Replay(SDL_Renderer* renderer, const SDL_Rect& area, SDL_Color clear, bool cull) const;

  const std::vector<DrawCommand>& commands() const { return commands_; }
  // The same call with the same pixels (in two lists, or in this one).
  bool Same(const DrawCommand& mine, const DrawList& other, const DrawCommand& theirs) const;

 private:
  void Issue(SDL_Renderer* renderer, const DrawCommand& c) const;

  std::vector<DrawCommand> commands_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace hokm::ui
