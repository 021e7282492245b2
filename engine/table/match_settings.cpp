/*
 * Turns a difficulty level into computer strength, fee and prize, and holds the state behind the
 * offline settings screen. Show puts both choosers on their first entry; after that each button
 * moves an index, and ShowSakhti or ShowDast writes the label and the MatchChoice value together.
 * StartGame therefore adds only the online and saras flags before it leaves the screen.
 * MatchChoice is held by reference and must outlive the screen.
 */
#include "engine/table/match_settings.h"

#include <algorithm>
#include <vector>

namespace hokm {

// Seat 2 is tested first, so it stays Hard even when the level is 0. Level 1 gives Normal to the
// other seats, and levels outside the range take the nearest end.
AIDiff SeatDifficulty(int gameDifficulty, int seat) {
  if (seat == 2) return AIDiff::Hard;
  if (gameDifficulty <= 0) return AIDiff::Easy;
  if (gameDifficulty >= kMaxDifficulty) return AIDiff::Expert;
  return gameDifficulty == 1 ? AIDiff::Normal : AIDiff::Hard;
}

int OfflineMatchFee(int gameDifficulty) {
  static constexpr int kFees[] = {0, 200, 600, 600};
  // The clamp keeps the index inside the table: -1 costs 0 like level 0, and a level above the
  // highest costs 600. Raising kMaxDifficulty needs another entry here and in kPrizes.
  return kFees[std::clamp(gameDifficulty, 0, kMaxDifficulty)];
}

int OfflineMatchPrize(int gameDifficulty) {
  static constexpr int kPrizes[] = {100, 400, 1000, 1000};
  return kPrizes[std::clamp(gameDifficulty, 0, kMaxDifficulty)];
}

GsettingCntrl::GsettingCntrl(MatchChoice& choice, GsettingHooks hooks)
    : choice_(choice), hooks_(std::move(hooks)) {
  // The listener captures this, so its id is kept for the destructor, which must remove it before
  // the object is gone.
  if (hooks_.addLangListener) langListener_ = hooks_.addLangListener([this] { UpdateLang(); });
  UpdateLang();
}

GsettingCntrl::~GsettingCntrl() {
  if (langListener_ && hooks_.removeLangListener) hooks_.removeLangListener(*langListener_);
}

namespace {
// The levels the screen steps through, in order; the index is the difficulty it sets. A level
// added here is offered by the screen as it stands.
struct LevelLabel {
  std::string fa, en;
};
const std::vector<LevelLabel>& Levels() {
  static const std::vector<LevelLabel> kLevels = {
      {"آسان", "Easy"}, {"معمولی", "Normal"}, {"سخت", "Hard"}, {"حرفه‌ای", "Expert"}};
  return kLevels;
}
}  // namespace

int GsettingCntrl::SakhtiCount() {
  return static_cast<int>(Levels().size());
}

const std::string& GsettingCntrl::SakhtiLabel(int index, bool farsi) {
  // The result is a reference, so the empty label has to be a static that outlives the call.
  static const std::string kNone;
  if (index < 0 || index >= SakhtiCount()) return kNone;
  return farsi ? Levels()[index].fa : Levels()[index].en;
}

const std::string& GsettingCntrl::DastLabel(int index) {
  static const std::string kLabels[] = {"3", "5", "7"};
  static const std::string kNone;
  return index >= 0 && index <= 2 ? kLabels[index] : kNone;
}

// Gives 3, 5 and 7 for the indices 0, 1 and 2, which must agree with the texts in DastLabel. The
// range is checked by ShowDast, not here.
int GsettingCntrl::DastForIndex(int index) {
  return 3 + 2 * index;
}

void GsettingCntrl::UpdateLang() {
  isfarsi = hooks_.readFarsi ? hooks_.readFarsi() : false;
}

void GsettingCntrl::Sound() {
  if (hooks_.buttonSound) hooks_.buttonSound();
}

void GsettingCntrl::Show(bool naras) {
  withnaras = naras;
  UpdateLang();
  Sound();
  if (hooks_.slideOpen) hooks_.slideOpen();
  currsakhtiindx = 0;
  currdastindx = 0;
  txtdast = DastLabel(0);
  txtsakhti = SakhtiLabel(0, isfarsi);
  // The values always match what the labels show, whatever the last match used.
  choice_.dastCount = 3;
  choice_.gameDifficulty = 0;
  btnsakhtiprev = btndastprev = false;
  btnsakhtinext = btndastnext = true;
}

void GsettingCntrl::ShowSakhti() {
  // An index outside the list leaves both the label and the stored difficulty as they were.
  if (currsakhtiindx < 0 || currsakhtiindx >= SakhtiCount()) return;
  txtsakhti = SakhtiLabel(currsakhtiindx, isfarsi);
  choice_.gameDifficulty = currsakhtiindx;
}

void GsettingCntrl::ShowDast() {
  if (currdastindx < 0 || currdastindx > 2) return;
  txtdast = DastLabel(currdastindx);
  choice_.dastCount = DastForIndex(currdastindx);
}

void GsettingCntrl::NextSakhti() {
  Sound();
  btnsakhtinext = true;
  ++currsakhtiindx;
  ShowSakhti();
  // Only above the first level is there a level to step down to (a wrap lands on the first).
  if (currsakhtiindx > 0) btnsakhtiprev = true;
  if (currsakhtiindx >= SakhtiCount() - 1) btnsakhtinext = false;
}

void GsettingCntrl::PrevSakhti() {
  Sound();
  --currsakhtiindx;
  ShowSakhti();
  // Reaching level 0 needs no change to the next button: it is already on at level 1, as long as
  // there are more than two levels.
  if (currsakhtiindx > 0)
    btnsakhtinext = true;
  else
    btnsakhtiprev = false;
}

void GsettingCntrl::Sakhti() {
  if (currsakhtiindx >= SakhtiCount() - 1) {
    // NextSakhti adds one, so -1 makes the step from the last level land on 0, with the next
    // button on and the previous one off.
    currsakhtiindx = -1;
    btnsakhtiprev = false;
  }
  NextSakhti();
}

void GsettingCntrl::NextDast() {
  Sound();
  btndastnext = true;
  ++currdastindx;
  ShowDast();
  if (currdastindx > 0) btndastprev = true;
  // Index 2, the label "7", is the last entry, so stepping on from "5" turns the next button off.
  if (currdastindx > 1) btndastnext = false;
}

void GsettingCntrl::PrevDast() {
  Sound();
  --currdastindx;
  ShowDast();
  btndastnext = true;
  if (currdastindx <= 0) btndastprev = false;
}

void GsettingCntrl::Dast() {
  if (currdastindx > 1) {
    // Wraps like Sakhti: from "7" the index goes from 2 to -1, and NextDast brings it to 0, the
    // label "3".
    currdastindx = -1;
    btndastprev = false;
  }
  NextDast();
}

void GsettingCntrl::StartGame() {
  Sound();
  // Done before the fade, because the table resumes a saved match at its start if it finds one,
  // instead of using the choices made here.
  if (hooks_.discardSavedGame) hooks_.discardSavedGame();
  choice_.isOnline = false;
  choice_.isGameWithSaras = withnaras;
  if (hooks_.fadeToGame) hooks_.fadeToGame();
  if (hooks_.ads) hooks_.ads->HideBanner();
}

}  // namespace hokm
