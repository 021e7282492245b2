// The per-hand banner and history, the end of the match, and leaving the table.
#include "engine/table/game_manager.h"

namespace hokm {

// The first column is the number of hands scored so far in points, both teams together: at 3 to 2
// the row starts with "5".
void GameManager::createHistory() {
  state.history.push_back({std::to_string(table.team1GameScore + table.team2GameScore),
                           std::to_string(table.team1Score), std::to_string(table.team2Score)});
  Raise(TableEvent::kHistoryRow);
}

void GameManager::ShowResult(const std::string& text) {
  state.resultText = text;
  state.resultShown = true;
  Raise(TableEvent::kBanner, 1);
  // Drops the hide still pending from an earlier banner. With banners at 0 s and 1.5 s, the first
  // hide would otherwise take the second banner away at 2 s; now it stays until 3.5 s.
  scheduler->CancelInvoke(resultHide_);
  resultHide_ = scheduler->Invoke(
      [this] {
        state.resultShown = false;
        Raise(TableEvent::kBanner, 0);
      },
      2.0, TimeKind::kGame, owner);
}

void GameManager::EndMatch() {
  RaiseStep(Step(MatchStep::kMatchOver));
  const int team1 = table.team1GameScore, team2 = table.team2GameScore;
  const bool win = team1 > team2;
  // A tie is neither: the menus give no reward and count no loss.
  state.outcome.win = win;
  // At 3 to 3 both outcome flags are false, while the gameover panel below is told `win` = false.
  state.outcome.lose = team1 < team2;
  ShowGameover(ScoreText(team1, team2), win, false);
}

// Also usable without EndMatch, for a lost connection: it sets the flags that end play itself but
// leaves state.outcome to the caller.
void GameManager::ShowGameover(const std::string& text, bool win, bool disconnected) {
  isGameEnded = true;
  isOurTurn = false;  // also when shown in the middle of a hand (a lost connection)
  GameoverState& g = state.gameover;
  g.online = settings.isOnline || settings.isRobot;
  g.win = win;
  g.txtscore = text;
  Raise(win ? TableEvent::kWinSound : TableEvent::kLossSound);
  g.txtstatus = GameoverState::StatusText(win, settings.farsi);
  if (g.online) {
    g.winprizePanel = true;
    g.txtdisconnected = disconnected;
    const int prize = win ? settings.currcoinprize : 0;
    g.txtcoinprize = std::to_string(prize);
    // A prize of 50 reads "+50"; a loss still shows the prize panel, with "+0".
    g.txtcoinprize.insert(g.txtcoinprize.begin(), '+');
    Raise(TableEvent::kAskPrize, prize);
    g.wineff = win;
  } else {
    g.wineff = win;
  }
  g.shown = true;
  ads->HideBanner();
  Raise(TableEvent::kGameover);
}

// The routines are cancelled first, then their handles are emptied so that none refers to a timer
// that has ended.
void GameManager::LeaveTable() {
  scheduler->StopOwned(owner);
  for (auto& h : turnTimers_) h = {};
}

void GameManager::FadeTo(const char* scene) {
  state.sceneRequested = scene;
  Raise(TableEvent::kFadeToScene);
}

void GameManager::EnableBackPanel() {
  state.backPanel = true;
  Raise(TableEvent::kPanels);
}

void GameManager::DisableBackPanel() {
  Raise(TableEvent::kButtonSound);
  state.backPanel = false;
  Raise(TableEvent::kPanels);
}

// Leaves at once; an offline match keeps its save and can be resumed from the menu.
void GameManager::BackPanelOK() {
  // Leaving early counts as a loss, whatever the score.
  state.outcome.lose = true;
  Raise(TableEvent::kButtonSound);
  ads->HideBanner();
  if (settings.isOnline && !settings.isRobot) Raise(TableEvent::kRemoveRTsession);
  // Cancelled before the scene change is raised, so no routine of this table goes on while Home
  // loads.
  LeaveTable();
  state.sceneRequested = "Home";
  Raise(TableEvent::kLoadScene);
}

// Cancels nothing itself: the table's routines may run on during the fade, until LeaveTable or the
// destructor stops them.
void GameManager::GotoHome() {
  if (settings.isOnline || settings.isRobot) Raise(TableEvent::kRemoveRTsession);
  FadeTo("Home");
}

void GameManager::EnableRatePanel() {
  state.rateDialog = true;
  Raise(TableEvent::kPanels);
}

void GameManager::RateOk() {
  Raise(TableEvent::kButtonSound);
  // Without a store the answer is not kept, but the way Home is the same.
  if (prefs) {
    prefs->SetInt("rate", 1);
    prefs->Save();
  }
  FadeTo("Home");
}

// Stores the same answer as OK; only RateSkip leaves the stored value as it was.
void GameManager::RateCancel() {
  RateOk();
}

void GameManager::RateSkip() {
  Raise(TableEvent::kButtonSound);
  FadeTo("Home");
}

void GameManager::EnableShowVideoPanel() {
  state.videoPanel = true;
  Raise(TableEvent::kPanels);
}

void GameManager::DisableShowVideoPanel() {
  state.videoPanel = false;
  Raise(TableEvent::kPanels);
}

void GameManager::ShowVideo() {
  state.videoPanel = state.videoButton = false;
  Raise(TableEvent::kPanels);
}

void GameManager::EnableLoseShowVideoPanel() {
  state.videoLosePanel = true;
  Raise(TableEvent::kPanels);
}

void GameManager::ShowLoseVideo() {
  state.videoLosePanel = false;
  Raise(TableEvent::kPanels);
}

// Closing this panel also leaves for Home, unlike DisableShowVideoPanel, which stays at the table.
void GameManager::DisableLoseShowVideoPanel() {
  state.videoLosePanel = false;
  Raise(TableEvent::kPanels);
  FadeTo("Home");
}

}  // namespace hokm
