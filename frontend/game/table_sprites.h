#pragma once
#include <string>
#include <vector>

#include "engine/motion/card.h"
#include "platform/runtime/random.h"
#include "platform/ui/node.h"

namespace hokm {

// A picture of the art book (frontend/art) by name, stretched over the node's rectangle.
class ArtImage : public ui::Node {
 public:
  explicit ArtImage(std::string name = "", std::string art = "")
      : Node(std::move(name)), art(std::move(art)) {}
  void Draw(ui::RenderContext& context, const ui::Affine& world, float alpha) override;
  std::string art;
  bool opaque = false;  // drawn without blending (a picture with no transparent pixel)
};

// One of the 52 cards, drawn where the motion model has it: face or back, turned edge-on
// during a flip (the flip's turn about the card's upright axis narrows it).
class CardSprite : public ui::Node {
 public:
  explicit CardSprite(Card& card) : Node("card"), card(card) {}
  void Draw(ui::RenderContext& context, const ui::Affine& world, float alpha) override;
  // Takes the card's pose, scale and turn.
  void Follow();

  Card& card;
  int faceStyle = 0, backStyle = 0;
  int textureWidth = 128;  // pixels the pictures are painted at, about the shown size
  bool dimmed = false;     // a card seat 0 may not play now
};

// Short-lived sparks: a burst at a point that flies out, falls a little and fades.
class Sparks : public ui::Node {
 public:
  explicit Sparks(Random& rng) : Node("sparks"), rng_(rng) {}
  // `count` sparks from `at` (this node's units), `speed` units per second.
  void Burst(ui::Vec2 at, int count, float speed, float size);
  void Step(double dt);
  void Draw(ui::RenderContext& context, const ui::Affine& world, float alpha) override;
  bool Idle() const { return sparks_.empty(); }
  float gravity = 0;

 private:
  struct Spark {
    ui::Vec2 at, velocity;
    float life, total, size;
    ui::Color color;
  };
  Random& rng_;
  std::vector<Spark> sparks_;
};

}  // namespace hokm
