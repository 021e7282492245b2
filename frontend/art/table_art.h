#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "platform/ui/geometry.h"

namespace hokm::art {

// The table's pictures, all painted by our own code: card faces in two styles, four card backs,
// four table fields, eight avatars, the crown and the suit badges of the trump picture. The
// shop sells the styles beyond the first; the catalogue sizes are what it offers.
inline constexpr int kFaceStyles = 2;
inline constexpr int kBackStyles = 4;
inline constexpr int kFieldStyles = 4;
inline constexpr int kAvatarCount = 8;
// A card's height over its width.
inline constexpr float kCardAspect = 1.4f;

// Painters; each returns a new surface the caller owns.
SDL_Surface* PaintCardFace(int suit, int number, int style, int width);
SDL_Surface* PaintCardBack(int style, int width);
SDL_Surface* PaintAvatar(int index, int size);
SDL_Surface* PaintCrown(int size);
SDL_Surface* PaintSuitBadge(int suit, int size);     // a white disc with the suit sign
SDL_Surface* PaintFieldEmblem(int style, int size);  // opaque, on the field's colour
SDL_Surface* PaintNotAllowed(int size);
SDL_Surface* PaintSpark(
    int size);  // a soft white dot for particles  // the "may not play this card" marker

// The felt colour of a table field.
ui::Color FieldColor(int style);
// Red suits and black suits (style 1: four colours).
ui::Color SuitColor(int suit, int style);
// "A", "2" .. "10", "J", "Q", "K" for the card numbers 0 (two) .. 12 (ace).
const char* RankText(int number);

// Pictures painted once and kept for the run, by name; the renderer makes its textures of
// them. Names: "face/<style>/<suit>/<number>/<width>", "back/<style>/<width>",
// "avatar/<i>", "crown", "badge/<suit>", "emblem/<style>/<pixels>", "nopic",
// "spark".
class ArtBook {
 public:
  static ArtBook& Instance();
  // The picture, painted on first use; null for an unknown name.
  SDL_Surface* Get(const std::string& name);
  static std::string Face(int style, int suit, int number, int width);
  static std::string Back(int style, int width);
  ~ArtBook();

 private:
  std::map<std::string, SDL_Surface*> pictures_;
};

}  // namespace hokm::art
