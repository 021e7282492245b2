// A complete trick: its winner, the cards onto the winners' pile, and the end of a hand.
#include "engine/data_base_handler.h"
#include "engine/game_manager.h"
#include "engine/table_scoring.h"

namespace hokm {

// The highest trump if any was played, otherwise the highest card of the led suit.
Card* GameManager::WinningCard() const {
  Card* best = nullptr;
  for (Card* c : fieldCards)
    if (c->type == hokm && (!best || c->getNumber() > best->getNumber())) best = c;
  if (best) return best;
  const CardType led = LedSuit();
  for (Card* c : fieldCards)
    if (c->type == led && (!best || c->getNumber() > best->getNumber())) best = c;
  return best;
}

Routine GameManager::CalculateTurn() {
  Card* winner = WinningCard();
  const int seat = winner->player->id;
  const int team = TeamOf(seat);
  if (team == 1)
    ++team1Score;
  else
    ++team2Score;
  ++stats.tricks;
  currentPlayerNumber = seat;
  currentPlayer = &players[seat];
  co_await FieldCardToPlayer(team == 1 ? 0 : 1);
  if (team1Score < kTricksToWin && team2Score < kTricksToWin) {
    ClearTrickTo(team);
    SaveTrickWon(team);
    co_return;
  }
  co_await EndHand(team);
}

// The trick leaves the table for the winners' pile (seat 0 holds team 1's, seat 1 team 2's),
// so that a card is only ever in one place.
void GameManager::ClearTrickTo(int team) {
  auto& pile = players[team == 1 ? 0 : 1].rafte;
  pile.insert(pile.end(), fieldCards.begin(), fieldCards.end());
  fieldCards.clear();
}

Routine GameManager::FieldCardToPlayer(int p) {
  const int team = p == 0 ? 1 : 2;
  const int place = (team == 1 ? team1Score : team2Score) - 1;
  trickScratch_.assign(fieldCards.begin(), fieldCards.end());
  co_await MoveTrick(trickScratch_, place < 0 ? 0 : place % 7, team, speedmultiplier * 0.5);
}

// One step: the trick counts, the pile, the emptied trick, the winner to lead, and the
// fourth card with what it changed in the hand and the record of play. (The other hands and
// the match points are stored already and have not changed since.)
void GameManager::SaveTrickWon(int team) {
  DataBaseHandler* save = Save();
  if (!save) return;
  auto step = save->BeginStep();
  save->SetScore(team1Score, team2Score);
  save->SetWinCards(team == 1, players[team == 1 ? 0 : 1].rafte);
  if (fourthCard_) {
    const int suit = SuitIndex(fourthCard_->suit);
    if (fourthCard_->maxOfCardsChanged) save->SetMaxOfCards(suit, maxOfCards[suit]);
    if (fourthCard_->nadareSet)
      save->SetNadare(SuitIndex(fourthCard_->nadareSuit), fourthCard_->nadareSeat, true);
    save->SetTypesGone(suit, typesGone[suit]);
    fourthCard_.reset();
  }
  if (pendingHokmLazem_) save->SetAIHokmLazem(*pendingHokmLazem_);
  pendingHokmLazem_.reset();
  save->ResetFieldCards();
  const auto& pile = players[team == 1 ? 0 : 1].rafte;
  const int fourthSeat = pile.back()->player->id;
  save->SetHandCards(players[fourthSeat].cards, fourthSeat);
  save->SetCurrentPlayer(currentPlayerNumber);
}

// A team has 7 tricks: score it, pass the hakem on, and clear the table after a pause.
Routine GameManager::EndHand(int team) {
  isGameFinished = true;
  // Seat 0 may still hold the turn of the last trick: without this its cards could be
  // dropped in the pause before the next deal, or behind the end-of-match screen.
  isOurTurn = false;
  const HandScore score = ScoreHand(team1Score, team2Score, hokmPlayerNumber);
  ++stats.hands;
  if (score.points >= 2) ++stats.kots;
  if (score.points == 3) ++stats.kotsAgainstHakem;
  if (score.winningTeam == 1) {
    team1GameScore += score.points;
    state.header.txtmyscore = std::to_string(team1GameScore);
  } else {
    team2GameScore += score.points;
    state.header.txtanotherscore = std::to_string(team2GameScore);
  }
  Raise(TableEvent::kHeader);
  Raise(TableEvent::kHeaderParticle, score.winningTeam);
  hokmPlayerNumber = NextHakem(hokmPlayerNumber, score.winningTeam);
  hokmPlayer = &players[hokmPlayerNumber];
  SaveHandWon(IsMatchOver(settings, team1GameScore, team2GameScore));
  co_await WaitForSeconds{2.0};
  ClearTrickTo(team);
}

// One step, so that a match left in the pause after the last trick neither scores the hand
// again nor passes the hakem twice: the new points and hakem with an undealt table. The save
// is turned off here when the points end the match.
void GameManager::SaveHandWon(bool matchOver) {
  DataBaseHandler* save = Save();
  if (!save) return;
  auto step = save->BeginStep();
  save->SetResult(team1GameScore, team2GameScore);
  save->SetHokmPlayer(hokmPlayerNumber);
  save->SetCurrentPlayer(hokmPlayerNumber);
  save->ResetFieldCards();
  save->ResetHandCards();
  static const std::vector<Card*> kEmpty;
  for (int s = 0; s < kSeatCount; ++s) save->SetHandCards(kEmpty, s);
  save->SetScore(0, 0);
  undealtStored_ = true;
  fourthCard_.reset();
  pendingHokmLazem_.reset();
  if (matchOver) save->SetResumeOff();
}

}  // namespace hokm
