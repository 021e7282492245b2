/*
 * Builds a hidden dialog once and refills it for each result, so one panel serves wins and losses
 * alike.
 */
#include "frontend/home/result_panel.h"

namespace hokm {

ResultPanel::ResultPanel(ui::Node& root, Actions actions)
    : modal_(MakeModal(root, "resultPanel", {600, 400})) {
  ui::Column& column = *modal_.column;
  resultText = home::Text(column, "menu.win", 84, 520);
  auto* row = column.Make<ui::Row>("prize");
  resultCoinText = home::CoinAmount(*row, 64, home::kInk);
  resultCoinText->size.x = 200;
  detail = home::Text(column, "menu.prize_won", 30, 520, {90, 84, 76, 255});
  auto* buttons = column.Make<ui::Column>("buttons");
  buttons->spacing = 16;
  home::Action(*buttons, "menu.ok", actions.close, {320, 84});
  videoButton = home::Action(*buttons, "menu.video_200", actions.video, {380, 76});
  videoButton->color = {200, 150, 50, 255};
  videoButton->active = false;
}

// The amount alone decides the outcome: 200 gives the win texts and "+200", while 0 gives the loss
// texts and a plain "0".
void ResultPanel::Show(int coins) {
  const bool won = coins != 0;
  resultText->SetKey(won ? "menu.win" : "menu.lose");
  resultText->color = won ? ui::Color{40, 140, 70, 255} : ui::Color{190, 50, 50, 255};
  resultCoinText->SetText(won ? "+" + std::to_string(coins) : "0");
  detail->SetKey(won ? "menu.prize_won" : "menu.no_prize");
  // Opening comes last because Modal::Show measures the column to set the panel's height, so the
  // texts must already be in place.
  modal_.Show(true);
}

}  // namespace hokm
