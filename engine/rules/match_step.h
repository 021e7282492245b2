#pragma once
#include <array>
#include <optional>
#include <string>

#include "engine/rules/table.h"

namespace hokm {

// The steps of a match as its flow takes them. Each is raised once, after the table has
// changed, to whoever listens (the saved game writes each step as one).
enum class MatchStep {
  kPlayersSeated,    // names and avatars of seats 1..3 drawn for a new match
  kFirstHakemFound,  // the search ended: the hakem leads and the match points are 0 : 0
  kHandStarting,     // a new hand is about to be dealt (its record of play not yet reset)
  kHandDealt,        // all 13 cards of every hand dealt and sorted, the hakem to lead
  kTrumpChosen,      // the hakem named `choice`
  kCardPlayed,       // a card reached the trick (the last of fieldCards)
  kTrickWon,         // the trick went to `team`'s pile and its winner leads
  kHandWon,          // `team` won the hand; points and the next hakem are set
  kMatchOver,        // the match ended
};

struct StepEvent {
  StepEvent(MatchStep s, const Table& t) : step(s), table(t) {}

  MatchStep step;
  const Table& table;
  const std::array<std::string, kSeatCount>* names = nullptr;  // kPlayersSeated
  const std::array<int, kSeatCount>* avatars = nullptr;        // kPlayersSeated
  int dastCount = 0;                                           // kFirstHakemFound
  int difficulty = 0;                                          // kHandStarting
  int choice = -1;                                             // kTrumpChosen
  PlayRecordChange change;                                     // kCardPlayed
  // kCardPlayed: the computer player's trump-drawing mode, when it changed with this card.
  std::optional<bool> hokmLazem;
  int team = 0;            // kTrickWon, kHandWon
  bool matchOver = false;  // kHandWon: the points end the match
};

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  virtual void OnStep(const StepEvent& event) = 0;
};

}  // namespace hokm
