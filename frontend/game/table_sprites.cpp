/*
 * Draws the table's pictures, cards and sparks from textures looked up by name in the art book. A
 * card sprite needs Follow before Draw to take over the pose of its card, and sparks need Step to
 * move and expire between draws.
 */
#include "frontend/game/table_sprites.h"

#include <algorithm>
#include <cmath>

#include "frontend/art/table_art.h"
#include "platform/ui/render_context.h"

namespace hokm {
namespace {
SDL_Texture* ArtTexture(ui::RenderContext& context, const std::string& name) {
  SDL_Surface* s = art::ArtBook::Instance().Get(name);
  return s ? context.TextureFromSurface(name, s) : nullptr;
}
}  // namespace

void ArtImage::Draw(ui::RenderContext& context, const ui::Affine& world, float alpha) {
  if (art.empty()) return;
  SDL_Texture* texture = ArtTexture(context, art);
  // SDL keeps the blend mode on the texture, so it also holds for later draws of the same texture.
  if (texture && opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  context.DrawTexture(texture, world, Rect(), color, alpha);
}

void CardSprite::Follow() {
  position = {card.pose.x, card.pose.y};
  rotation = card.pose.rotation;
  // The cosine of the turn gives the visible width: 1 at 0 degrees, 0.5 at 60. The absolute value
  // prevents a mirrored card past 90 degrees, and the floor of 0.04 leaves a thin edge at 90
  // instead of no width.
  const float edge = std::fabs(std::cos(card.rotationY * 3.14159265f / 180));
  scale = {card.scale * std::max(0.04f, edge), card.scale};
}

void CardSprite::Draw(ui::RenderContext& context, const ui::Affine& world, float alpha) {
  const int suit = SuitIndex(card.type);
  const std::string name = card.faceUp
                               ? art::ArtBook::Face(faceStyle, suit, card.number, textureWidth)
                               : art::ArtBook::Back(backStyle, textureWidth);
  const ui::Color tint = dimmed ? ui::Color{205, 205, 205, 255} : ui::Color{255, 255, 255, 255};
  context.DrawTexture(ArtTexture(context, name), world, Rect(), tint, alpha);
}

void Sparks::Burst(ui::Vec2 at, int count, float speed, float size) {
  static const ui::Color kColors[] = {{255, 214, 90, 255},  {255, 245, 200, 255},
                                      {255, 150, 60, 255},  {120, 220, 255, 255},
                                      {255, 110, 150, 255}, {160, 255, 140, 255}};
  for (int i = 0; i < count; ++i) {
    // Directions cover the full circle. With a speed of 420 the sparks start at 147 to 420 units
    // per second, so the burst fills out instead of forming a ring.
    const float angle = rng_.Range(0.0f, 6.2831853f);
    const float v = speed * rng_.Range(0.35f, 1.0f);
    const float life = rng_.Range(0.5f, 1.1f);
    // Life is stored twice: the first counts down, the second stays as the total that Draw divides
    // by.
    sparks_.push_back({at,
                       {v * std::cos(angle), v * std::sin(angle)},
                       life,
                       life,
                       size * rng_.Range(0.5f, 1.0f),
                       kColors[rng_.Range(0, 6)]});
  }
}

void Sparks::Step(double dt) {
  const float t = static_cast<float>(dt);
  for (Spark& s : sparks_) {
    s.at = s.at + s.velocity * t;
    // Drag is proportional to the step: at 0.1 seconds 0.82 of the speed is left. Gravity is added
    // afterwards and is not damped in the same step.
    s.velocity = s.velocity * (1 - 1.8f * t);
    s.velocity.y += gravity * t;
    s.life -= t;
  }
  // Expired sparks go before the next draw, so the share of life left stays above 0 there.
  std::erase_if(sparks_, [](const Spark& s) { return s.life <= 0; });
}

void Sparks::Draw(ui::RenderContext& context, const ui::Affine& world, float alpha) {
  SDL_Texture* spark = ArtTexture(context, "spark");
  for (const Spark& s : sparks_) {
    // Size falls evenly to half, while opacity holds until half the life is gone and then fades.
    // At k = 0.25 a spark has 0.625 of its size and half its opacity.
    const float k = s.life / s.total;
    const float half = s.size * (0.5f + 0.5f * k) / 2;
    context.DrawTexture(spark, world, {s.at.x - half, s.at.y - half, 2 * half, 2 * half}, s.color,
                        alpha * std::min(1.0f, 2 * k));
  }
}

}  // namespace hokm
