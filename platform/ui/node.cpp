/*
 * Keeps the tree of nodes and runs its passes: layout, drawing, hit testing and removal. A parent
 * owns its children, and a child holds a plain pointer back. Layout and Render work from the top
 * down, a node before its children, and world transforms are built as parent times local, with
 * ChildTransform between a node and its children. Destroy only marks a node; the passes skip it
 * with its subtree until Sweep on an ancestor frees it.
 */
#include "platform/ui/node.h"

#include <algorithm>

#include "platform/ui/render_context.h"

namespace hokm::ui {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::Add(std::unique_ptr<Node> child) {
  if (child->parent_) child = child->parent_->Detach(child.get());
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

std::unique_ptr<Node> Node::Detach(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void Node::Destroy() {
  destroyed_ = true;
  KillTweens();
}

void Node::Sweep() {
  // Frees the whole subtree of a marked child at once. A marked root stays, since only a parent
  // can drop it.
  std::erase_if(children_, [](const auto& c) { return c->destroyed_; });
  for (auto& c : children_) c->Sweep();
}

Node* Node::FindChild(const std::string& childName) const {
  for (const auto& c : children_) {
    if (c->name_ == childName) return c.get();
    // Depth first: a match deep under the first child wins over the second child itself.
    if (Node* found = c->FindChild(childName)) return found;
  }
  return nullptr;
}

bool Node::IsActiveInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active || n->destroyed_) return false;
  return true;
}

uint64_t Node::Owner() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->owner_) return n->owner_;
  return 0;
}

Affine Node::WorldTransform() const {
  if (!parent_) return LocalTransform();
  return parent_->ChildTransform(parent_->WorldTransform()) * LocalTransform();
}

namespace {
bool LocalContains(const Node& node, const Affine& world, Vec2 canvasPoint) {
  // Takes the point into the node's own space, so a rotated rectangle can be tested against plain
  // edges.
  const Vec2 p = world.Inverse().Apply(canvasPoint);
  const float left = -node.pivot.x * node.size.x;
  const float top = -node.pivot.y * node.size.y;
  return p.x >= left && p.x <= left + node.size.x && p.y >= top && p.y <= top + node.size.y;
}

// Axis-aligned bounds in canvas space of a node's rectangle under `world`.
SDL_FRect Bounds(const Affine& world, const LocalRect& r) {
  const Vec2 corners[] = {world.Apply({r.x, r.y}), world.Apply({r.x + r.w, r.y}),
                          world.Apply({r.x, r.y + r.h}), world.Apply({r.x + r.w, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
Node* HitTestIn(Node& node, const Affine& parentWorld, Vec2 point, const Node* exclude) {
  if (!node.active || node.destroyed() || &node == exclude) return nullptr;
  const Affine world = parentWorld * node.LocalTransform();
  // Children cut off by the clip cannot be seen, so they must not be hit there.
  if (node.clipChildren && !LocalContains(node, world, point)) return nullptr;
  const Affine childWorld = node.ChildTransform(world);
  const auto& kids = node.children();
  // Backwards through the drawing order, so the child drawn last, on top, is hit first; the node
  // itself comes after its children.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (Node* hit = HitTestIn(**it, childWorld, point, exclude)) return hit;
  if (node.raycastTarget && LocalContains(node, world, point)) return &node;
  return nullptr;
}
}  // namespace

bool Node::Contains(Vec2 canvasPoint) const {
  return LocalContains(*this, WorldTransform(), canvasPoint);
}

float Node::WorldAlpha() const {
  float a = 1;
  for (const Node* n = this; n; n = n->parent_) a *= n->alpha;
  return a;
}

void Node::Render(RenderContext& context, const Affine& parentWorld, float parentAlpha) {
  if (!active || destroyed_) return;
  const Affine world = parentWorld * LocalTransform();
  const float a = parentAlpha * alpha;
  // Skips the children too, whose alpha is multiplied by this one.
  if (a <= 0.001f) return;
  Draw(context, world, a);
  if (children_.empty()) return;
  const Affine childWorld = ChildTransform(world);
  const bool clip = clipChildren && context.PushClip(world, *this);
  if (!clip) {
    for (auto& c : children_) c->Render(context, childWorld, a);
    return;
  }
  const SDL_Rect& area = context.CurrentClip();
  for (auto& c : children_) {
    // Only a child with an area can be judged by its rectangle; one of size 0 may hold visible
    // children and is rendered. A child wholly outside the clip is skipped with its subtree.
    if (c->size.x > 0 && c->size.y > 0 && c->active && !c->destroyed_) {
      const SDL_FRect b = Bounds(childWorld * c->LocalTransform(), c->Rect());
      if (b.x > area.x + area.w || b.y > area.y + area.h || b.x + b.w < area.x ||
          b.y + b.h < area.y)
        continue;
    }
    c->Render(context, childWorld, a);
  }
  context.PopClip();
}

namespace {
// One axis of an anchor: `lo`..`hi` is the parent's extent, `pos`/`extent`/`pivot` the node's.
void PlaceOnAxis(Anchor rule, float lo, float hi, float startMargin, float endMargin, float pivot,
                 float& pos, float& extent) {
  switch (rule) {
    case Anchor::kNone:
      return;
    case Anchor::kStart:
      pos = lo + startMargin + pivot * extent;
      return;
    case Anchor::kCenter:
      // Only the start margin counts here, as a shift from the middle.
      pos = (lo + hi) / 2 + startMargin + (pivot - 0.5f) * extent;
      return;
    case Anchor::kEnd:
      // A node 20 wide with pivot 0.5 and an end margin of 10, in a parent ending at 100, gets
      // position 80.
      pos = hi - endMargin - (1 - pivot) * extent;
      return;
    case Anchor::kStretch:
      // The extent comes first because the position depends on it: from 0 to 100 with margins 10
      // and 20 it is 70, and pivot 0.5 puts the position at 45.
      extent = std::max(0.0f, hi - lo - startMargin - endMargin);
      pos = lo + startMargin + pivot * extent;
      return;
  }
}

void ApplyAnchors(Node& node, const Node& parent) {
  LocalRect r = parent.Rect();
  if (node.anchors.safeArea) {
    const Insets safe = Viewport::Instance().safeArea();
    r = {r.x + safe.left, r.y + safe.top, std::max(0.0f, r.w - safe.left - safe.right),
         std::max(0.0f, r.h - safe.top - safe.bottom)};
  }
  const Insets& m = node.anchors.margin;
  PlaceOnAxis(node.anchors.x, r.x, r.x + r.w, m.left, m.right, node.pivot.x, node.position.x,
              node.size.x);
  PlaceOnAxis(node.anchors.y, r.y, r.y + r.h, m.top, m.bottom, node.pivot.y, node.position.y,
              node.size.y);
}

}  // namespace

void Node::Layout() {
  if (!active || destroyed_) return;
  // Anchors need the measured size, and Arrange and the children need the anchored one, so the
  // order matters.
  Measure();
  if (parent_ && anchors.active()) ApplyAnchors(*this, *parent_);
  Arrange();
  for (auto& c : children_) c->Layout();
}

Node* HitTest(Node& root, Vec2 canvasPoint, const Node* exclude) {
  // Starts from the parent's transform, so any subtree can be tested with a canvas point.
  const Affine parentWorld =
      root.parent() ? root.parent()->ChildTransform(root.parent()->WorldTransform()) : Affine{};
  return HitTestIn(root, parentWorld, canvasPoint, exclude);
}

}  // namespace hokm::ui
