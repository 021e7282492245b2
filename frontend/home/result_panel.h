#pragma once
#include <functional>

#include "frontend/home/home_widgets.h"

namespace hokm {

// The panel that greets the player back from a match: "victory" with the coins won, or
// "defeat" with none, and the offer of coins for a video.
class ResultPanel {
 public:
  struct Actions {
    std::function<void()> close, video;
  };
  ResultPanel(ui::Node& root, Actions actions);

  // Fills and opens the panel for `coins` won (0: a loss).
  void Show(int coins);
  void Hide() { modal_.Show(false); }
  bool shown() const { return modal_.shown(); }

  ui::Label* resultText = nullptr;
  ui::Label* resultCoinText = nullptr;
  ui::Label* detail = nullptr;
  ui::Button* videoButton = nullptr;  // the video offer, shown by the menu

 private:
  Modal modal_;
};

}  // namespace hokm
