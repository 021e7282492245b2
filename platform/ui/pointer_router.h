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
//
// Touch cannot get stuck: a node being dragged is captured by its pointer (another finger that
// lands on it gets nothing from it), and Cancel/CancelAll end pointers in progress with
// `cancelled` events (end-drag without a drop, pointer-up without a click) when the window
// loses focus, the app goes to the background, the pointer leaves the window or the scene
// changes.
class PointerRouter {
 public:
  // The roots to hit-test, topmost first (an overlay above the scene, then the scene).
  using Roots = std::function<std::vector<Node*>()>;
  explicit PointerRouter(Roots roots) : roots_(std::move(roots)) {}

  void Down(int pointerId, Vec2 position);
  void Move(int pointerId, Vec2 position);
  void Up(int pointerId, Vec2 position);
  // Ends one pointer (a second finger cancels the first one's drag) or all of them, with
  // cancelled events to the nodes they were pressing or dragging.
  void Cancel(int pointerId);
  void CancelAll();
  // Forgets every pointer without a word to the nodes (their scene is gone).
  void Reset() { pointers_.clear(); }
  // The node pointer `pointerId` is dragging, or null.
  Node* Dragged(int pointerId) const;
  size_t active() const { return pointers_.size(); }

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
  // The pointer other than `pointerId` whose drag holds `node` or one of its ancestors.
  bool CapturedByOther(int pointerId, Node* node) const;
  static bool Alive(Node* node, const std::weak_ptr<NodeLife>& life);

  Roots roots_;
  std::map<int, Tracked> pointers_;
};

}  // namespace hokm::ui
