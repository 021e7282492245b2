#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace hokm::ui {

class RenderContext;

struct PointerEvent {
  int pointerId = 0;
  Vec2 position;       // canvas pixels
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // movement since the previous event of this pointer
};

// Shared with tweens so they notice when their node is gone or has its tweens killed.
struct NodeLife {
  uint64_t tweenEpoch = 0;
};

// One element of the retained tree. A node has a transform relative to its parent (position,
// rotation in degrees, scale), a size with a pivot, a colour and an alpha that multiply down
// the tree, and optional pointer handlers. Children draw after (above) their parent, in order.
class Node {
 public:
  explicit Node(std::string name = "");
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = child.get();
    Add(std::move(child));
    return raw;
  }
  Node* Add(std::unique_ptr<Node> child);
  std::unique_ptr<Node> Detach(Node* child);
  // Marks the node for removal at the end of the frame; it stops drawing and receiving input
  // at once. Safe inside its own handlers.
  void Destroy();
  bool destroyed() const { return destroyed_; }
  // Removes children marked by Destroy, in the whole subtree.
  void Sweep();

  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* FindChild(const std::string& childName) const;  // depth first
  const std::string& name() const { return name_; }

  // Active in the tree: this node and all its ancestors are active and not destroyed.
  bool IsActiveInTree() const;
  // The owner token of the scene whose tree holds this node (0 outside any scene).
  uint64_t Owner() const;
  void SetOwner(uint64_t owner) { owner_ = owner; }

  Affine LocalTransform() const { return Affine::Trs(position, rotation, scale); }
  virtual Affine WorldTransform() const;
  // Canvas point inside this node's rectangle.
  bool Contains(Vec2 canvasPoint) const;
  // Alpha multiplied down from the root.
  float WorldAlpha() const;

  // Draws this node and its subtree.
  void Render(RenderContext& context, const Affine& parentWorld, float parentAlpha);
  virtual void Draw(RenderContext& context, const Affine& world, float alpha) {}
  // The transform handed to the children (a camera layer replaces it).
  virtual Affine ChildTransform(const Affine& world) const { return world; }
  // Limits drawing of the children to this node's rectangle (axis-aligned only).
  bool clipChildren = false;

  void KillTweens() { ++life_->tweenEpoch; }
  std::weak_ptr<NodeLife> life() const { return life_; }

  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  Color color;
  float alpha = 1;
  bool active = true;
  // Catches the pointer: hit testing stops at the topmost node with this set.
  bool raycastTarget = false;
  // A node that is not interactable catches the pointer but gets no events (a disabled button).
  virtual bool Interactable() const { return true; }

  std::function<void(const PointerEvent&)> onPointerDown, onPointerUp, onClick;
  std::function<void(const PointerEvent&)> onBeginDrag, onDrag, onEndDrag, onDrop;

 private:
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  bool destroyed_ = false;
  uint64_t owner_ = 0;
  std::shared_ptr<NodeLife> life_ = std::make_shared<NodeLife>();
};

// The topmost raycast target under the point, searching children in reverse drawing order;
// `exclude` and its subtree are skipped (the card being dragged, when finding its drop target).
Node* HitTest(Node& root, Vec2 canvasPoint, const Node* exclude = nullptr);

}  // namespace hokm::ui
