#pragma once
#include <optional>

#include "engine/rules/match_step.h"
#include "engine/save/data_base_handler.h"

namespace hokm {

// Writes the saved offline match from the steps of its flow, each step's entries saved
// together (see DataBaseHandler for what each step leaves stored). One writer serves one
// table for its life: it remembers what it has stored already and leaves that alone.
class SavedGameWriter : public MatchListener {
 public:
  explicit SavedGameWriter(DataBaseHandler& db) : db_(db) {}
  void OnStep(const StepEvent& event) override;

 private:
  void PlayersSeated(const StepEvent& e);
  void FirstHakemFound(const StepEvent& e);
  void HandStarting(const StepEvent& e);
  void HandDealt(const StepEvent& e);
  void TrumpChosen(const StepEvent& e);
  void CardPlayed(const StepEvent& e);
  void TrickWon(const StepEvent& e);
  void HandWon(const StepEvent& e);
  void WriteUndealtTable();

  DataBaseHandler& db_;
  std::optional<PlayRecordChange> fourthCard_;  // saved with the trick it completes
  std::optional<bool> pendingHokmLazem_;        // saved with the trick, for a fourth card
  bool undealtStored_ = false;  // the save holds an undealt table written by this writer
  bool recordStored_ = false;   // a full record of play has been stored once
};

}  // namespace hokm
