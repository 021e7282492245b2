#pragma once
#include "engine/motion/card_view.h"

namespace hokm {

// Changes of the table's screen state (TableState) and requests to the host that opened it.
enum class TableEvent {
  kProfile,          // arg: seat
  kHeader,           //
  kCrownParticle,    // arg: seat whose crown sparkles
  kHeaderParticle,   // arg: team whose score label sparkles
  kTrumpImage,       // arg: choice shown (or -1 hidden)
  kTrumpPanel,       //
  kBanner,           // per-hand result banner shown or hidden
  kHistoryRow,       //
  kGameover,         // end-of-match screen shown
  kPanels,           // back panel, rating dialog or video panels changed
  kWinSound,         //
  kLossSound,        //
  kButtonSound,      //
  kLoadScene,        // TableState::sceneRequested, at once
  kFadeToScene,      // TableState::sceneRequested, with the fader
  kRemoveRTsession,  // leave the online room
  kAskPrize,         // arg: coins to ask the server for
};

// What the table asks of whoever draws it and plays its sounds (the cards' part is CardView).
// The engine knows nothing of SDL: the game scene implements this; headless runs and tests
// keep the silent default.
class TableView : public CardView {
 public:
  virtual void PlayPlaceSound() {}
  virtual void PlayHokmSound() {}
  virtual void StartShuffleSound() {}
  virtual void ShakeCamera() {}
  virtual void OnTableEvent(TableEvent event, int arg) {}

  static TableView& Silent() {
    static TableView silent;
    return silent;
  }
};

}  // namespace hokm
