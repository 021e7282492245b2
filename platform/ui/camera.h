#pragma once
#include "platform/ui/node.h"

namespace hokm::ui {

// An orthographic camera over a y-up world plane: `orthographicSize` world units from the
// centre to the top edge, filling a viewport of canvas units.
struct Camera {
  Vec2 position;
  float orthographicSize = 5;
  Vec2 viewport{720, 1280};

  float aspect() const { return viewport.y > 0 ? viewport.x / viewport.y : 1; }
  float PixelsPerUnit() const { return viewport.y / (2 * orthographicSize); }
  Affine WorldToCanvas() const {
    const float ppu = PixelsPerUnit();
    return {ppu, 0, 0, -ppu, viewport.x / 2 - position.x * ppu, viewport.y / 2 + position.y * ppu};
  }
  Vec2 ScreenToWorld(Vec2 canvas) const { return WorldToCanvas().Inverse().Apply(canvas); }
};

// A node whose children live in the camera's world (the table): positions in world units,
// y up, rotations counter-clockwise. It covers its parent (the whole canvas, as a rule), and
// its camera's viewport follows its size.
class WorldLayer : public Node {
 public:
  explicit WorldLayer(std::string name = "world") : Node(std::move(name)) {
    pivot = {0, 0};
    anchors = Anchors::Fill();
    camera.viewport = Viewport::Instance().canvas();
  }
  Affine ChildTransform(const Affine& world) const override {
    return world * camera.WorldToCanvas();
  }
  void Arrange() override { camera.viewport = size; }
  Camera camera;
};

}  // namespace hokm::ui
