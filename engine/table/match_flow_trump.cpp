// The trump choice: the panel of seat 0, its robot-game countdown, and applying a choice.
#include "engine/rules/variant.h"
#include "engine/table/game_manager.h"
#include "engine/table/match_settings.h"

namespace hokm {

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
  if (!state.hokmPanel || !ChoiceOffered(index, settings.isGameWithSaras)) return;
  scheduler->Start(SelectHokm(index, true), owner);
}

Routine GameManager::SelectHokm(int ct, bool send) {
  DisableHokmPanel();
  table.gameType = GameTypeForChoice(ct);
  table.hokm = TrumpForChoice(ct);
  StepEvent chosen = Step(MatchStep::kTrumpChosen);
  chosen.choice = ct;
  RaiseStep(chosen);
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
