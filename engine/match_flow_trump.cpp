// The trump choice: the panel of seat 0, its robot-game countdown, and applying a choice.
#include "engine/data_base_handler.h"
#include "engine/game_manager.h"
#include "engine/match_settings.h"

namespace hokm {

int GameManager::CurrentChoice() const {
  switch (gameType) {
    case GameType::hokm:
      return hokm == CardType::None ? -1 : SuitIndex(hokm);
    case GameType::saras:
      return 4;
    case GameType::naras:
      return 5;
    case GameType::taknaras:
      return 6;
    default:
      return -1;
  }
}

void GameManager::EnableHokmPanel() {
  state.videoButton = false;
  state.hokmPanel = true;
  state.hokmPanelWithSaras = settings.isGameWithSaras;
  state.hokmPanelWithoutSaras = !settings.isGameWithSaras;
  Raise(TableEvent::kTrumpPanel);
  // Robot and online games give the hakem a few seconds of real time; then a random suit is
  // named for him.
  if (settings.isOnline || settings.isRobot) hokmTimer.Start(false, settings.hokmselectforsat);
}

void GameManager::DisableHokmPanel() {
  state.hokmPanel = state.hokmPanelWithSaras = state.hokmPanelWithoutSaras = false;
  if (hokmTimer.IsRunning()) hokmTimer.StartTimer(false, settings.hokmselectforsat);
  Raise(TableEvent::kTrumpPanel);
}

void GameManager::HokmButton(int index) {
  // Only what the open panel offers: a late or repeated tap must not change a chosen trump.
  if (!state.hokmPanel || index < 0 || index > 6) return;
  if (index > 3 && !settings.isGameWithSaras) return;
  scheduler->Start(SelectHokm(index, true), owner);
}

Routine GameManager::SelectHokm(int ct, bool send) {
  DisableHokmPanel();
  gameType = GameTypeForChoice(ct);
  hokm = TrumpForChoice(ct);
  if (DataBaseHandler* save = Save()) {
    // The variant is stored with the trump so that a hand without trump resumes as chosen.
    auto step = save->BeginStep();
    if (ct >= 0 && ct <= 3) save->SetHokm(ct);
    save->SetGameType(gameType);
  }
  co_await SelectHokmAnimation(ct, 0.2);
}

Routine GameManager::SelectHokmAnimation(int ct, double t) {
  state.hokmImage = true;
  state.hokmImageChoice = ct;
  Raise(TableEvent::kTrumpImage, ct);
  view->PlayHokmSound();
  if (t > 0) co_await WaitForSeconds{t};
}

}  // namespace hokm
