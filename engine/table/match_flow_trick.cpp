// A complete trick: its winner, the cards onto the winners' pile, and the end of a hand.
#include "engine/rules/hakem.h"
#include "engine/rules/scoring.h"
#include "engine/table/game_manager.h"

namespace hokm {

Routine GameManager::CalculateTurn() {
  const int seat = table.TakeTrick();
  const int team = TeamOf(seat);
  ++stats.tricks;
  co_await FieldCardToPlayer(team == 1 ? 0 : 1);
  if (table.team1Score < kTricksToWin && table.team2Score < kTricksToWin) {
    // The trick leaves the table for the winners' pile, so that a card is only ever in one
    // place.
    table.ClearTrickTo(team);
    StepEvent won = Step(MatchStep::kTrickWon);
    won.team = team;
    RaiseStep(won);
    co_return;
  }
  co_await EndHand(team);
}

Routine GameManager::FieldCardToPlayer(int p) {
  const int team = p == 0 ? 1 : 2;
  const int place = (team == 1 ? table.team1Score : table.team2Score) - 1;
  std::array<Card*, kSeatCount> trick{};
  for (int k = 0; k < kSeatCount; ++k) trick[k] = &CardAt(table.fieldCards[k].card);
  co_await Motion().MoveTrick(trick, place < 0 ? 0 : place % 7, team, speedmultiplier * 0.5);
}

// A team has 7 tricks: score it, pass the hakem on, and clear the table after a pause.
Routine GameManager::EndHand(int team) {
  isGameFinished = true;
  // Seat 0 may still hold the turn of the last trick: without this its cards could be
  // dropped in the pause before the next deal, or behind the end-of-match screen.
  isOurTurn = false;
  const HandScore score = ScoreHand(table.team1Score, table.team2Score, table.hokmPlayerNumber);
  ++stats.hands;
  if (score.points >= 2) ++stats.kots;
  if (score.points == 3) ++stats.kotsAgainstHakem;
  if (score.winningTeam == 1) {
    table.team1GameScore += score.points;
    state.header.txtmyscore = std::to_string(table.team1GameScore);
  } else {
    table.team2GameScore += score.points;
    state.header.txtanotherscore = std::to_string(table.team2GameScore);
  }
  Raise(TableEvent::kHeader);
  Raise(TableEvent::kHeaderParticle, score.winningTeam);
  table.hokmPlayerNumber = NextHakem(table.hokmPlayerNumber, score.winningTeam);
  StepEvent won = Step(MatchStep::kHandWon);
  won.team = team;
  won.matchOver = IsMatchOver(settings.Goal(), table.team1GameScore, table.team2GameScore);
  RaiseStep(won);
  co_await WaitForSeconds{2.0};
  table.ClearTrickTo(team);
}

}  // namespace hokm
