#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/viewport.h"

namespace hokm::ui {

class RenderContext;

struct PointerEvent {
  int pointerId = 0;
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // movement since the previous event of this pointer
  // The pointer was taken away (focus lost, app sent to the background, pointer left the
  // window, scene changed): an end-drag or pointer-up that must not count as a drop or a tap.
  bool cancelled = false;
};

// How a node places itself inside its parent's rectangle, one rule per axis. Applied by the
// layout pass before every frame is drawn, so a screen written once fits every window shape.
enum class Anchor : uint8_t {
  kNone,     // position (and size) are set by hand or by a container
  kStart,    // left / top edge `margin.left` / `margin.top` inside the parent's left / top edge
  kCenter,   // centre on the parent's centre, moved by `margin.left` / `margin.top`
  kEnd,      // right / bottom edge `margin.right` / `margin.bottom` inside the parent's edge
  kStretch,  // both edges at their margins; the node's size on that axis follows
};

struct Anchors {
  Anchor x = Anchor::kNone, y = Anchor::kNone;
  Insets margin;
  // Measure from the viewport's safe area (inside notches and system bars) instead of the
  // parent's full rectangle. For children of a node that covers the whole canvas.
  bool safeArea = false;

  static Anchors Fill(Insets margin = {}) { return {Anchor::kStretch, Anchor::kStretch, margin}; }
  static Anchors FillSafe(Insets margin = {}) {
    return {Anchor::kStretch, Anchor::kStretch, margin, true};
  }
  bool active() const { return x != Anchor::kNone || y != Anchor::kNone; }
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
  // Limits drawing of the children to this node's rectangle (axis-aligned only). Children that
  // have a size and lie wholly outside the clip are skipped with their subtrees: under a
  // clipping node a child's rectangle is taken to hold what it draws.
  bool clipChildren = false;

  // Lets this node take the size its content needs (Measure), places it in its parent
  // (anchors, which win on a stretched axis), lets it place its children (Arrange), then does
  // the same for every active child. Run before every frame is drawn.
  void Layout();
  // Containers that fit their content set their size here (after measuring their children).
  virtual void Measure() {}
  // Containers position their children here; called after this node's own anchors apply.
  virtual void Arrange() {}
  // This node's rectangle in its own units.
  LocalRect Rect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

  void KillTweens() { ++life_->tweenEpoch; }
  std::weak_ptr<NodeLife> life() const { return life_; }

  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  Anchors anchors;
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
