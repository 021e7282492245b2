#pragma once
#include <functional>
#include <string>

#include "frontend/game/table_sprites.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace hokm {

// The art book's name of a field's emblem painted for `units` of the canvas.
std::string EmblemArt(int style, float units);

// One page of the shop, table fields or card backs: the shown item large, arrows to the
// previous (right) and next (left) item, its name, its lock and price while not owned, the
// tick while it is the selection, and the button that buys or selects it. The page draws what
// it is told; the menu decides.
class ShopPage {
 public:
  enum class Kind { kField, kBack };
  struct Actions {
    std::function<void()> right, left, select, back;
  };
  ShopPage(ui::Node& root, Kind kind, Actions actions);

  // Shows item `index` of `count`.
  void Show(int index, int count, int style, const std::string& nameKey, int price, bool owned,
            bool selected);
  // Puts the tick and the lock on their places at the preview's corners.
  void PlaceControls();

  ui::Node* canvas = nullptr;  // the page; inactive while closed
  ui::Node* preview = nullptr;
  ui::Label* name = nullptr;
  ui::Node* tick = nullptr;
  ui::Node* lock = nullptr;
  ui::Node* pricePanel = nullptr;
  ui::Label* priceText = nullptr;
  ui::Button* rightArrow = nullptr;
  ui::Button* leftArrow = nullptr;
  ui::Button* selectButton = nullptr;
  ui::Button* backButton = nullptr;

 private:
  void BuildPreview(ui::Node& parent);
  Kind kind_;
  ui::Panel* felt_ = nullptr;
  ArtImage* emblem_ = nullptr;
  ArtImage* backs_[2] = {};
};

}  // namespace hokm
