#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/fling.h"
#include "platform/ui/node.h"

namespace hokm::ui {

// A vertical list clipped to its rectangle. Dragging anywhere on it (its rows included)
// scrolls it; a flick lets it glide on and slow down (Fling).
//
// Rows of one height (SetRows) are recycled: only the rows in view exist, whatever the count,
// and `bind` fills a row node for the index it now shows. Free items of any size (AddItem)
// suit short lists; the two are not mixed in one list.
class ScrollList : public Node {
 public:
  ScrollList(std::string name, Vec2 size, float spacing = 8);
  ~ScrollList() override;

  using MakeRow = std::function<std::unique_ptr<Node>()>;
  using BindRow = std::function<void(Node& row, int index)>;
  // `count` rows, one every `pitch` units (row height plus spacing). `make` builds an empty
  // row (its size, pivot centred); `bind` shows row `index` in it.
  void SetRows(int count, float pitch, MakeRow make, BindRow bind);
  // The data behind the rows changed: the visible rows are bound again.
  void SetRowCount(int count);
  int rowCount() const { return rowCount_; }
  // Row nodes that exist: those in view plus one.
  size_t RowNodes() const { return rows_.size(); }

  // Appends an item below the last one; the item's size decides the room it takes.
  Node* AddItem(std::unique_ptr<Node> item);
  void Clear();

  void ScrollTo(float offset);
  // Starts a glide at `velocity` units per second (positive scrolls towards the end).
  void Fling(float velocity);
  bool gliding() const { return fling_.gliding(); }
  float offset() const { return offset_; }
  float ContentHeight() const;
  Node* content() const { return content_; }

  void Arrange() override;

 private:
  struct Row {
    Node* node;
    int index = -1;
  };
  float MaxOffset() const;
  void StartGlide();
  void StopGlide();

  Node* content_;
  float spacing_;
  float contentHeight_ = 0;
  float offset_ = 0;
  int rowCount_ = 0;
  float pitch_ = 0;
  MakeRow make_;
  BindRow bind_;
  std::vector<Row> rows_;
  ui::Fling fling_;
  uint64_t glide_ = 0;
};

}  // namespace hokm::ui
