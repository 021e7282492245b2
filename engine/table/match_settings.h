#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/rules/variant.h"
#include "engine/table/ad_service.h"

namespace hokm {

// ---- variants ----

// The opponents play the chosen level (0 Easy .. 3 Expert); the partner of seat 0 always
// plays Hard.
AIDiff SeatDifficulty(int gameDifficulty, int seat);

// The offline coins a match of the level costs and wins; the Expert level costs and wins what
// the Hard level does.
int OfflineMatchFee(int gameDifficulty);
int OfflineMatchPrize(int gameDifficulty);

// ---- settings screen ----

// The three match settings the settings screen chooses; the opener maps them to the hub and
// the session data and hands them to the table.
struct MatchChoice {
  int dastCount = 3;
  int gameDifficulty = 0;
  bool isGameWithSaras = false;
  bool isOnline = false;
};

// What the settings screen asks of the rest of the client.
struct GsettingHooks {
  std::function<bool()> readFarsi;  // the protected "farsi" preference
  std::function<void()> buttonSound;
  std::function<void()> slideOpen;         // the panel's slide-in
  std::function<void()> discardSavedGame;  // turn the saved offline match off
  std::function<void()> fadeToGame;        // fade to the scene "Game"
  AdService* ads = nullptr;
  // The language-changed event: adding a listener returns its id for the removal.
  std::function<uint64_t(std::function<void()>)> addLangListener;
  std::function<void(uint64_t)> removeLangListener;
};

// The model of the offline match settings screen: labels, button states and the values it
// sets. The screen draws these fields and forwards its buttons here.
class GsettingCntrl {
 public:
  // Follows language changes for as long as it lives.
  GsettingCntrl(MatchChoice& choice, GsettingHooks hooks);
  ~GsettingCntrl();
  GsettingCntrl(const GsettingCntrl&) = delete;
  GsettingCntrl& operator=(const GsettingCntrl&) = delete;

  std::string txtdast, txtsakhti;
  bool btnsakhtinext = true, btnsakhtiprev = false, btndastnext = true, btndastprev = false;
  bool isfarsi = true;
  bool withnaras = false;
  int currsakhtiindx = 0;  // 0..3: Easy, Normal, Hard, Expert
  int currdastindx = 0;

  void UpdateLang();
  void Show(bool naras);
  void NextSakhti();
  void PrevSakhti();
  void Sakhti();
  void NextDast();
  void PrevDast();
  void Dast();
  void StartGame();

  // The difficulty levels offered, and each one's label.
  static int SakhtiCount();
  static const std::string& SakhtiLabel(int index, bool farsi);
  static const std::string& DastLabel(int index);
  static int DastForIndex(int index);

 private:
  void ShowSakhti();
  void ShowDast();
  void Sound();

  MatchChoice& choice_;
  GsettingHooks hooks_;
  std::optional<uint64_t> langListener_;
};

}  // namespace hokm
