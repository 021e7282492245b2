#pragma once
#include <array>
#include <string>
#include <vector>

namespace hokm {

// What the game scene shows outside the cards, as plain state. The table changes it and
// raises a TableEvent (table_view.h) each time; the scene draws from it, tests read it.

struct ProfileState {  // one seat's profile card
  std::string txtname;
  int avatar = 0;
  bool imgtaj = false;    // hakem crown
  bool imgnobat = false;  // turn marker
  // Turn timer (robot games): counts whole seconds of real time down from timeForstat.
  bool timerRunning = false;
  int timeForstat = 0;
  int timerRemaining = 0;
  float Ring() const { return timeForstat > 0 ? float(timerRemaining) / timeForstat : 0.0f; }
};

struct HeaderState {
  std::string txtmyscore = "0";       // team 1's match points
  std::string txtanotherscore = "0";  // team 2's
  std::string txtdastcount;           // number of hands (robot game: the lead to reach)
};

struct HistoryRow {
  std::string txtdast;          // points played so far
  std::string txtscore;         // team 1's tricks in that hand
  std::string txtanotherscore;  // team 2's
};

struct GameoverState {
  bool shown = false;
  bool online = false;  // gameovercntrlonline (robot and online games), else gameovercntrl
  bool win = false;
  std::string txtscore, txtstatus, txtcoinprize;
  bool winprizePanel = false, txtdisconnected = false, wineff = false;

  // The status line in either language (the screen may redraw it when the language changes).
  static const std::string& StatusText(bool win, bool farsi) {
    static const std::string kTexts[2][2] = {{"Lose", "باختید"}, {"Win", "بردید"}};
    return kTexts[win ? 1 : 0][farsi ? 1 : 0];
  }
};

// The outcome of the match for the menus (the session data's win/lose flags).
struct MatchOutcome {
  bool win = false;
  bool lose = false;
};

struct TableState {
  std::array<ProfileState, 4> profiles;
  HeaderState header;
  int fieldIndex = 0;      // table background
  bool keepAwake = false;  // the screen must not sleep while the table is open

  // Trump picture: hidden, or choice 0..6 shown at hokmPlace.
  bool hokmImage = false;
  int hokmImageChoice = -1;
  // Trump panel of seat 0 (its robot-game countdown is GameManager::hokmTimer).
  bool hokmPanel = false, hokmPanelWithSaras = false, hokmPanelWithoutSaras = false;

  bool bannerAdRoom = false;  // a banner ad is up: hand anchor and footer moved up
  static constexpr int kHandRaiseForBanner = 230, kFooterRaiseForBanner = 120;

  bool resultShown = false;  // per-hand banner
  std::string resultText;
  std::vector<HistoryRow> history;
  GameoverState gameover;

  bool backPanel = false, rateDialog = false;
  bool videoPanel = false, videoButton = true, videoLosePanel = false;
  std::string sceneRequested;  // "Home" once the table asked to leave
  MatchOutcome outcome;
};

}  // namespace hokm
