/*
 * Keeps one record per pointer from its press until its release or cancellation, and turns
 * positions into calls of node handlers. Down finds the pressed node, Move may promote the press
 * to a drag, and Up or Cancel ends it. Handlers can destroy or hide nodes, so a record pairs node
 * pointers with weak life tokens that Alive tests. Up and Cancel erase the record before calling
 * handlers, which therefore find the pointer already ended.
 */
#include "platform/ui/pointer_router.h"

#include "platform/ui/input_field.h"

namespace hokm::ui {
namespace {
using Handler = std::function<void(const PointerEvent&)> Node::*;

Node* Handling(Node* node, Handler handler) {
  for (; node; node = node->parent())
    if (node->*handler) return node;
  return nullptr;
}

void Send(Node* node, Handler handler, const PointerEvent& e) {
  if (Node* target = Handling(node, handler)) {
    auto fn = target->*handler;  // the handler may replace itself
    fn(e);
  }
}

bool IsWithin(Node* node, Node* ancestor) {
  for (; node; node = node->parent())
    if (node == ancestor) return true;
  return false;
}
}  // namespace

// The token is tested before the node is touched, because the pointer dangles once the node is
// deleted. IsActiveInTree then rejects nodes that still exist but are inactive or marked
// destroyed.
bool PointerRouter::Alive(Node* node, const std::weak_ptr<NodeLife>& life) {
  return node && !life.expired() && node->IsActiveInTree();
}

Node* PointerRouter::Hit(Vec2 position, const Node* exclude) const {
  // The first root with a hit wins, so an overlay's target hides whatever the scene has beneath
  // it.
  for (Node* root : roots_())
    if (root)
      if (Node* hit = HitTest(*root, position, exclude)) return hit;
  return nullptr;
}

bool PointerRouter::CapturedByOther(int pointerId, Node* node) const {
  for (const auto& [id, t] : pointers_)
    if (id != pointerId && t.dragging && Alive(t.dragTarget, t.dragLife) &&
        IsWithin(node, t.dragTarget))
      return true;
  return false;
}

Node* PointerRouter::Dragged(int pointerId) const {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.dragging) return nullptr;
  return Alive(it->second.dragTarget, it->second.dragLife) ? it->second.dragTarget : nullptr;
}

void PointerRouter::Down(int pointerId, Vec2 position) {
  // A pointer that goes down again without an up (a lost event) starts over cleanly.
  if (pointers_.count(pointerId)) Cancel(pointerId);
  Tracked t;
  t.pressPosition = t.lastPosition = position;
  Node* hit = Hit(position);
  // A tap anywhere else ends the editing of a text field.
  if (InputField* field = InputField::Focused(); field && !IsWithin(hit, field)) field->Unfocus();
  if (hit && CapturedByOther(pointerId, hit)) hit = nullptr;
  // A disabled node stops the hit test but leaves pressed null, so this pointer can neither drag
  // nor click.
  if (hit && hit->Interactable()) {
    t.pressed = hit;
    t.pressedLife = hit->life();
    Send(hit, &Node::onPointerDown, {pointerId, position, position, {}});
  }
  pointers_[pointerId] = t;
}

void PointerRouter::Move(int pointerId, Vec2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Tracked& t = it->second;
  PointerEvent e{pointerId, position, t.pressPosition, position - t.lastPosition};
  t.lastPosition = position;
  if (!t.dragging) {
    // With the threshold at 10, a move of (6, 7) from the press is about 9.2 and does nothing yet;
    // (6, 8) is exactly 10 and starts the drag.
    if (!Alive(t.pressed, t.pressedLife) || (position - t.pressPosition).Length() < dragThreshold)
      return;
    // onDrag is searched through all ancestors first, so a list with onDrag wins over a nearer
    // node that has only onBeginDrag.
    Node* target = Handling(t.pressed, &Node::onDrag);
    if (!target) target = Handling(t.pressed, &Node::onBeginDrag);
    if (!target || CapturedByOther(pointerId, target)) return;
    t.dragging = true;
    t.dragTarget = target;
    t.dragLife = target->life();
    // The first drag event carries the whole way since the press, so the node makes up the
    // distance spent below the threshold.
    e.delta = position - t.pressPosition;
    // Send climbs to ancestors, so the target's own handler is checked first; otherwise an
    // ancestor that is not being dragged could get the event.
    if (target->onBeginDrag) Send(target, &Node::onBeginDrag, e);
  }
  if (Alive(t.dragTarget, t.dragLife) && t.dragTarget->onDrag) Send(t.dragTarget, &Node::onDrag, e);
}

void PointerRouter::Up(int pointerId, Vec2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Copied, because erasing the entry destroys the record.
  Tracked t = it->second;
  pointers_.erase(it);
  PointerEvent e{pointerId, position, t.pressPosition, position - t.lastPosition};
  Node* hit = Hit(position);
  if (t.dragging) {
    // The dragged node usually sits under the pointer; the drop goes to what lies beneath it.
    Node* under = Alive(t.dragTarget, t.dragLife) ? Hit(position, t.dragTarget) : hit;
    // The drop goes out before the end-drag, so onEndDrag can already see what the drop changed.
    if (under && under->Interactable()) Send(under, &Node::onDrop, e);
    if (Alive(t.dragTarget, t.dragLife) && t.dragTarget->onEndDrag)
      Send(t.dragTarget, &Node::onEndDrag, e);
  }
  if (!Alive(t.pressed, t.pressedLife)) return;
  Send(t.pressed, &Node::onPointerUp, e);
  // A click needs the release to land on the pressed node or a descendant. Interactable is asked
  // again because the pointer-up handler may have disabled the node.
  if (!t.dragging && Alive(t.pressed, t.pressedLife) && IsWithin(hit, t.pressed) &&
      t.pressed->Interactable())
    Send(t.pressed, &Node::onClick, e);
}

void PointerRouter::Cancel(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Tracked t = it->second;
  pointers_.erase(it);
  // There is no new position, so the event repeats the last known one with no movement.
  PointerEvent e{pointerId, t.lastPosition, t.pressPosition, {}, true};
  if (t.dragging && Alive(t.dragTarget, t.dragLife) && t.dragTarget->onEndDrag)
    Send(t.dragTarget, &Node::onEndDrag, e);
  if (Alive(t.pressed, t.pressedLife)) Send(t.pressed, &Node::onPointerUp, e);
}

// Takes the first entry afresh each round, since Cancel erases it and handlers may change the map.
void PointerRouter::CancelAll() {
  while (!pointers_.empty()) Cancel(pointers_.begin()->first);
}

}  // namespace hokm::ui
