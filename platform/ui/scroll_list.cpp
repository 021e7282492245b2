#include "platform/ui/scroll_list.h"

#include <algorithm>

namespace hokm::ui {

ScrollList::ScrollList(std::string name, Vec2 size, float spacing)
    : Node(std::move(name)), spacing_(spacing) {
  this->size = size;
  clipChildren = true;
  raycastTarget = true;
  content_ = Make<Node>("content");
  onBeginDrag = [](const PointerEvent&) {};
  onDrag = [this](const PointerEvent& e) { ScrollTo(offset_ - e.delta.y / scale.y); };
}

Node* ScrollList::AddItem(std::unique_ptr<Node> item) {
  // Items hang centred horizontally, stacked downward from the list's top edge.
  const float top = -pivot.y * size.y;
  const float left = -pivot.x * size.x;
  item->position = {left + size.x / 2, top + contentHeight_ + item->size.y * item->pivot.y};
  contentHeight_ += item->size.y + spacing_;
  return content_->Add(std::move(item));
}

void ScrollList::Clear() {
  for (const auto& child : content_->children()) child->Destroy();
  contentHeight_ = 0;
  ScrollTo(0);
}

float ScrollList::MaxOffset() const {
  return std::max(0.0f, contentHeight_ - spacing_ - size.y);
}

void ScrollList::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.0f, MaxOffset());
  content_->position.y = -offset_;
}

}  // namespace hokm::ui
