#include "platform/ui/turned_copies.h"

#include <gtest/gtest.h>

#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/text_renderer.h"

namespace hokm::ui {
namespace {

// A software renderer on a plain surface, cleared to the table's green.
struct Target {
  Target() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(renderer, 18, 92, 60, 255);
    SDL_RenderClear(renderer);
  }
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

// A card-like picture: a white face with a dark corner mark and text.
SDL_Surface* CardPicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 116, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFFF8F8F0u);
  SDL_Rect mark{6, 6, 24, 30};
  SDL_FillRect(s, &mark, 0xFFC01020u);
  if (TextRenderer* text = TextRenderer::Instance())
    if (SDL_Surface* label = text->Render("A♠", {30, 0, TextAlign::kCenter})) {
      SDL_Rect at{20, 50, label->w, label->h};
      SDL_SetSurfaceColorMod(label, 0, 0, 0);
      SDL_BlitSurface(label, nullptr, s, &at);
      SDL_FreeSurface(label);
    }
  return s;
}

// Draws the turned copy of `texture` as the render context does; false when there is none.
bool DrawTurned(TurnedCopies& copies, SDL_Renderer* renderer, SDL_Texture* texture,
                double degrees) {
  const auto placed = copies.Find(texture, {100, 100}, 80, 116, degrees);
  if (!placed) return false;
  SDL_RenderCopy(renderer, placed->texture, nullptr, &placed->dst);
  copies.DestroyRetired();
  return true;
}

TEST(TurnedCopiesTest, LooksLikeSdlsOwnTurnAndIsMadeOncePerAngle) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Surface* picture = CardPicture();
  Target sdl, ours;
  SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(sdl.renderer, picture);
  SDL_Texture* ourTexture = SDL_CreateTextureFromSurface(ours.renderer, picture);
  TurnedCopies copies(ours.renderer);
  copies.Track(ourTexture, picture);
  for (double angle : {17.0, 163.0, -40.0}) {
    SDL_SetRenderDrawColor(sdl.renderer, 18, 92, 60, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_SetRenderDrawColor(ours.renderer, 18, 92, 60, 255);
    SDL_RenderClear(ours.renderer);
    const SDL_FRect dst{60, 42, 80, 116};
    SDL_RenderCopyExF(sdl.renderer, sdlTexture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    ASSERT_TRUE(DrawTurned(copies, ours.renderer, ourTexture, angle));
    SDL_RenderPresent(sdl.renderer);
    SDL_RenderPresent(ours.renderer);
    // Edges may land half a pixel apart; a turn the wrong way round is far off.
    EXPECT_LT(ImageMismatch(sdl.surface, ours.surface), 0.1) << "angle " << angle;
    SDL_RenderClear(ours.renderer);
    DrawTurned(copies, ours.renderer, ourTexture, -angle);
    SDL_RenderPresent(ours.renderer);
    EXPECT_GT(ImageMismatch(sdl.surface, ours.surface), 0.3) << "angle " << -angle;
  }
  EXPECT_EQ(copies.size(), 6u);
  // 17.2 degrees falls on the same half degree as 17: no new copy.
  DrawTurned(copies, ours.renderer, ourTexture, 17.2);
  EXPECT_EQ(copies.size(), 6u);
  copies.Forget(ourTexture);
  EXPECT_EQ(copies.size(), 0u);
  EXPECT_FALSE(DrawTurned(copies, ours.renderer, ourTexture, 17));
  SDL_DestroyTexture(sdlTexture);
  SDL_DestroyTexture(ourTexture);
  SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace hokm::ui
