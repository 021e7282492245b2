#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/ui/geometry.h"

namespace hokm::ui {

// Turned pictures for the software renderer. SDL's software renderer turns a picture by
// rotating a whole new surface on every copy, which makes a table of fanned cards the most
// expensive thing on screen. Here each picture is turned once per size and half degree, with
// bilinear filtering, and kept: cards that lie still cost a plain copy.
class TurnedCopies {
 public:
  explicit TurnedCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TurnedCopies();
  TurnedCopies(const TurnedCopies&) = delete;
  TurnedCopies& operator=(const TurnedCopies&) = delete;

  // Keeps a copy of the pixels behind `texture`; Forget drops them and every turned copy.
  void Track(SDL_Texture* texture, SDL_Surface* pixels);
  void Forget(SDL_Texture* texture);

  // `texture` scaled to `width` x `height` pixels and turned clockwise by `degrees` about
  // `centre`: the copy to draw and where, made if need be (whole pixels: the copy carries the
  // sub-pixel detail of its edges). None when the texture is not tracked or too large; the
  // caller then draws it turned itself.
  struct Placed {
    SDL_Texture* texture;
    SDL_Rect dst;
  };
  std::optional<Placed> Find(SDL_Texture* texture, Vec2 centre, float width, float height,
                             double degrees);
  // Copies let go of stay alive until this is called, as a recorded frame may still draw them.
  void DestroyRetired();

  size_t size() const { return copies_.size(); }

 private:
  using Key = std::tuple<uint64_t, int, int, int>;  // source, width, height, half degrees
  struct Copy {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::list<Key>::iterator lru;
  };
  struct Source {
    uint64_t id = 0;
    SDL_Surface* pixels = nullptr;
  };
  SDL_Texture* Turn(const Source& source, int width, int height, int halfDegrees, int* outW,
                    int* outH);

  SDL_Renderer* renderer_;
  std::unordered_map<SDL_Texture*, Source> sources_;
  std::map<Key, Copy> copies_;
  std::list<Key> lru_;
  std::vector<SDL_Texture*> retired_;
  uint64_t lastId_ = 0;
};

}  // namespace hokm::ui
