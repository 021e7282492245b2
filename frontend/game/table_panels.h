#pragma once
#include <array>
#include <functional>
#include <string>

#include "frontend/game/table_sprites.h"
#include "frontend/modal.h"
#include "platform/ui/box.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/scene.h"

namespace hokm {

class GameTable;

// The table's panels, each shown while the table's screen state says so: seat 0's trump panel
// (with or without the no-trump choices, and its countdown in robot games), the per-hand
// banner, the history of hands, both end-of-match screens, the back panel, the rating dialog
// and the video offers.
class TablePanels : public ui::SceneObject {
 public:
  explicit TablePanels(GameTable& table);
  void Sync(double dt);
  void ShowHistory();
  void OnGameover();
  // The back key closes the topmost panel that has a way out of its own; false when none.
  bool CloseTopmost();

 private:
  void BuildTrumpPanel(ui::Node& root);
  void BuildBanner(ui::Node& root);
  void BuildHistory(ui::Node& root);
  void BuildGameover(ui::Node& root);
  void BuildDialogs(ui::Node& root);
  void FillHistory();

  GameTable& table_;
  ui::Panel* trumpPanel_ = nullptr;
  ui::Node* noTrumpRow_ = nullptr;
  ui::Label* noTrumpCaption_ = nullptr;
  ui::RadialFill* countdown_ = nullptr;
  ui::Label* countdownText_ = nullptr;
  ui::Panel* banner_ = nullptr;
  ui::Label* bannerScore_ = nullptr;
  Modal history_;
  ui::Column* historyRows_ = nullptr;
  size_t historyShown_ = static_cast<size_t>(-1);
  Modal gameover_;
  ui::Label* status_ = nullptr;
  ui::Label* finalScore_ = nullptr;
  ui::Node* prizeRow_ = nullptr;
  ui::Label* prize_ = nullptr;
  ui::Label* disconnected_ = nullptr;
  ui::Node* loseVideo_ = nullptr;
  Sparks* winSparks_ = nullptr;
  double sparkClock_ = 0;
  Modal back_, rate_, video_, videoLose_;
};

}  // namespace hokm
