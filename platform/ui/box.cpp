/*
 * Lays out children in two steps: Measure derives a container's own size from its children, and
 * Arrange places the children inside the size it ended up with. Both work on the nodes Shown
 * returns, so inactive or destroyed children take no room and no spacing. Box serves rows and
 * columns with one body by picking x or y through `row`, while Stack centres its children over
 * each other.
 */
#include "platform/ui/box.h"

#include <algorithm>

#include "platform/ui/language.h"

namespace hokm::ui {
namespace {
// Distance from a box edge at `lo` of extent `room` to a child of `extent` aligned by `align`;
// kStretch also sets the child's extent.
float AlignIn(BoxAlign align, float room, float& extent) {
  switch (align) {
    case BoxAlign::kStart:
      return 0;
    case BoxAlign::kCenter:
      // Negative when the child is larger than the room, so it overhangs both sides equally: room
      // 80 and extent 100 give -10.
      return (room - extent) / 2;
    case BoxAlign::kEnd:
      return room - extent;
    case BoxAlign::kStretch:
      extent = std::max(0.0f, room);
      return 0;
  }
  return 0;
}
}  // namespace

std::vector<Node*> Shown(const Node& node) {
  std::vector<Node*> items;
  for (const auto& c : node.children())
    if (c->active && !c->destroyed()) items.push_back(c.get());
  return items;
}

float ContentLength(const std::vector<Node*>& items, bool row, float spacing) {
  float content = 0;
  for (Node* c : items) content += row ? c->size.x : c->size.y;
  // Three children have two gaps; the empty check keeps size() - 1 from wrapping round.
  if (!items.empty()) content += spacing * static_cast<float>(items.size() - 1);
  return content;
}
void Box::Measure() {
  const bool row = axis_ == Axis::kRow;
  const auto items = Shown(*this);
  float across = 0;
  for (Node* c : items) {
    c->Measure();
    across = std::max(across, row ? c->size.y : c->size.x);
  }
  if (fitContent)
    (row ? size.x : size.y) = ContentLength(items, row, spacing) +
                              (row ? padding.left + padding.right : padding.top + padding.bottom);
  // Stretched children take their cross size from the box in Arrange, so sizing the box from them
  // would be circular.
  if (fitCross && cross != BoxAlign::kStretch)
    (row ? size.y : size.x) =
        across + (row ? padding.top + padding.bottom : padding.left + padding.right);
}

void Box::Arrange() {
  const bool row = axis_ == Axis::kRow;
  const auto items = Shown(*this);
  for (Node* c : items) c->Measure();
  const float content = ContentLength(items, row, spacing);
  const float padMainStart = row ? padding.left : padding.top;
  const float padMainEnd = row ? padding.right : padding.bottom;
  const float padCrossStart = row ? padding.top : padding.left;
  const float padCrossEnd = row ? padding.bottom : padding.right;
  const float mainSize = row ? size.x : size.y;
  const float crossRoom = (row ? size.y : size.x) - padCrossStart - padCrossEnd;
  float mainOffset = 0;
  float free = mainSize - padMainStart - padMainEnd - content;
  if (main == BoxAlign::kCenter) mainOffset = free / 2;
  if (main == BoxAlign::kEnd) mainOffset = free;
  const bool mirrored = row && followReadingDirection && LanguageIsRtl();
  const LocalRect r = Rect();
  float cursor = padMainStart + mainOffset;
  for (Node* c : items) {
    float& along = row ? c->size.x : c->size.y;
    float& across = row ? c->size.y : c->size.x;
    // AlignIn may change the child's size through `across`, so this has to come before the size is
    // used with the pivot below.
    const float crossAt = padCrossStart + AlignIn(cross, crossRoom, across);
    // Left/top edges of the child in the box's rectangle, then to the child's pivot.
    float x = row ? cursor : crossAt;
    const float y = row ? crossAt : cursor;
    // In a box 300 wide, a child 100 wide at 10 moves to 190, which leaves 10 on its right;
    // padding.left thus ends up on the right.
    if (mirrored) x = r.w - x - c->size.x;
    c->position = {r.x + x + c->pivot.x * c->size.x, r.y + y + c->pivot.y * c->size.y};
    cursor += along + spacing;
  }
}

void Stack::Measure() {
  if (!fitContent) return;
  Vec2 most;
  for (Node* c : Shown(*this)) {
    c->Measure();
    most = {std::max(most.x, c->size.x), std::max(most.y, c->size.y)};
  }
  size = {most.x + padding.left + padding.right, most.y + padding.top + padding.bottom};
}

void Stack::Arrange() {
  const auto items = Shown(*this);
  const LocalRect r = Rect();
  const Vec2 centre{r.x + padding.left + (r.w - padding.left - padding.right) / 2,
                    r.y + padding.top + (r.h - padding.top - padding.bottom) / 2};
  // The pivot shift puts each child's middle on the centre: with pivot 0 and width 100, x is
  // centre.x - 50.
  for (Node* c : items)
    c->position = {centre.x + (c->pivot.x - 0.5f) * c->size.x,
                   centre.y + (c->pivot.y - 0.5f) * c->size.y};
}

}  // namespace hokm::ui
