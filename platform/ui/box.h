#pragma once
#include "platform/ui/node.h"

namespace hokm::ui {

// Where the children of a box sit across its axis (and, for `main`, along it).
enum class BoxAlign { kStart, kCenter, kEnd, kStretch };

// Lays its active children one after another, with `padding` inside its edges and `spacing`
// between them, in the order they were added; each keeps its own size (kStretch across the
// axis makes them as wide, or as tall, as the box). With `fitContent` the box takes the size
// its children need on the main axis, so boxes nest (a column of rows) without numbers.
// Children are placed by the box: their own anchors are not applied on the box's axis.
class Box : public Node {
 public:
  enum class Axis { kRow, kColumn };
  Box(std::string name, Axis axis) : Node(std::move(name)), axis_(axis) {}
  void Measure() override;
  void Arrange() override;

  Insets padding;
  float spacing = 0;
  BoxAlign cross = BoxAlign::kCenter;
  BoxAlign main = BoxAlign::kStart;  // when the box is larger than its content
  bool fitContent = true;
  // Also take the size of the largest child (plus padding) across the axis.
  bool fitCross = true;
  // A row runs from the right in a right-to-left language: "start" is where reading begins.
  bool followReadingDirection = true;

 private:
  Axis axis_;
};

// Children side by side, from the reading start.
class Row : public Box {
 public:
  explicit Row(std::string name = "row") : Box(std::move(name), Axis::kRow) {}
};

// Children from top to bottom.
class Column : public Box {
 public:
  explicit Column(std::string name = "column") : Box(std::move(name), Axis::kColumn) {}
};

// Children on top of each other, each centred in the stack's rectangle inside `padding`;
// with `fitContent` the stack is as large as its largest child plus the padding.
class Stack : public Node {
 public:
  explicit Stack(std::string name = "stack") : Node(std::move(name)) {}
  void Measure() override;
  void Arrange() override;

  Insets padding;
  bool fitContent = true;
};

}  // namespace hokm::ui
