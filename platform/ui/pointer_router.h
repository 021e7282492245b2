#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/node.h"

namespace hokm::ui {

// Turns raw pointer movements into node events: down on the topmost raycast target, a drag
// once the pointer has travelled past a small threshold (begin, then one event per move, then
// drop on the target under the pointer and end), up, and a click when a pointer goes down and
// up on the same node without dragging. Each event goes to the nearest node, from the hit one
// up through its ancestors, that handles it, so dragging on a list's button scrolls the list.
class PointerRouter {
 public:
  // The roots to hit-test, topmost first (an overlay above the scene, then the scene).
  using Roots = std::function<std::vector<Node*>()>;
  explicit PointerRouter(Roots roots) : roots_(std::move(roots)) {}

  void Down(int pointerId, Vec2 position);
  void Move(int pointerId, Vec2 position);
  void Up(int pointerId, Vec2 position);
  // Forgets every pointer (a scene change).
  void Reset() { pointers_.clear(); }

  float dragThreshold = 10;  // canvas pixels

 private:
  struct Tracked {
    Node* pressed = nullptr;
    std::weak_ptr<NodeLife> pressedLife;
    Node* dragTarget = nullptr;
    std::weak_ptr<NodeLife> dragLife;
    bool dragging = false;
    Vec2 pressPosition, lastPosition;
  };
  Node* Hit(Vec2 position, const Node* exclude = nullptr) const;
  static bool Alive(Node* node, const std::weak_ptr<NodeLife>& life);

  Roots roots_;
  std::map<int, Tracked> pointers_;
};

}  // namespace hokm::ui
