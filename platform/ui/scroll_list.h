#pragma once
#include <memory>

#include "platform/ui/node.h"

namespace hokm::ui {

// A vertical list clipped to its rectangle; dragging anywhere on it (its items included)
// scrolls it within its content.
class ScrollList : public Node {
 public:
  ScrollList(std::string name, Vec2 size, float spacing = 8);
  // Appends an item below the last one; the item's size decides the room it takes.
  Node* AddItem(std::unique_ptr<Node> item);
  void Clear();
  void ScrollTo(float offset);
  float offset() const { return offset_; }
  float ContentHeight() const { return contentHeight_; }
  Node* content() const { return content_; }

 private:
  float MaxOffset() const;
  Node* content_;
  float spacing_;
  float contentHeight_ = 0;
  float offset_ = 0;
};

}  // namespace hokm::ui
