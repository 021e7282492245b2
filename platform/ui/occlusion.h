#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "platform/ui/draw_list.h"

namespace hokm::ui {

// How far in from its edges a picture is wholly opaque: every pixel at least this many pixels
// from every edge has full alpha. -1 when no such core exists (text, see-through pictures).
int OpaqueInset(SDL_Surface* surface);

// The output pixels a call covers with fully opaque colour, whatever lies under them: there the
// calls before it cannot show. False when it has no such part.
bool OpaqueCore(const DrawCommand& command, SDL_Rect* core);

// The parts of `area` that none of `covers` hides, as at most `maxPieces` rectangles: small
// pieces are joined to their neighbours (each piece is drawn by a call of its own, which costs
// as much as thousands of pixels). Pieces may hold more than is visible, never less.
void VisiblePieces(const SDL_Rect& area, const std::vector<SDL_Rect>& covers,
                   std::vector<SDL_Rect>& pieces, size_t maxPieces = 4);

}  // namespace hokm::ui
