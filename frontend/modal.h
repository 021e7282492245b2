#pragma once
#include <string>

#include "platform/ui/box.h"
#include "platform/ui/image.h"

namespace hokm {

// A dialog over a dimmed screen: the dim takes every touch, the panel holds a column and is
// as tall as what it holds.
struct Modal {
  ui::Image* dim = nullptr;
  ui::Panel* panel = nullptr;
  ui::Column* column = nullptr;
  void Show(bool shown) const;
  bool shown() const { return dim->active; }
};
// Hidden until shown; `size` is the panel's, whose height follows its content once shown.
Modal MakeModal(ui::Node& root, const std::string& name, ui::Vec2 size);

}  // namespace hokm
