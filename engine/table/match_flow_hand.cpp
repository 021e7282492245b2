// One new hand: reset, the 5 + 4 + 4 deal around the trump choice, and the first lead.
#include "engine/ai/expert_player.h"
#include "engine/table/game_manager.h"
#include "engine/table/match_settings.h"
#include "platform/runtime/log.h"

namespace hokm {

void GameManager::ShowCrownOn(int seat) {
  for (int s = 0; s < kSeatCount; ++s) {
    state.profiles[s].imgtaj = s == seat;
    Raise(TableEvent::kProfile, s);
  }
}

void GameManager::SetTurnMarker(int seat) {
  for (int s = 0; s < kSeatCount; ++s) {
    if (state.profiles[s].imgnobat == (s == seat)) continue;
    state.profiles[s].imgnobat = s == seat;
    Raise(TableEvent::kProfile, s);
  }
}

void GameManager::SetComputerLevels() {
  for (int s = 0; s < kSeatCount; ++s) {
    ai[s].diff = settings.seatLevels                ? (*settings.seatLevels)[s]
                 : s == 0 && settings.seat0Computer ? settings.seat0Difficulty
                                                    : SeatDifficulty(settings.gameDifficulty, s);
    // Before the deal, not in the frame of the Expert's first turn.
    if (ai[s].diff == AIDiff::Expert) ExpertPlayer::Instance().Prepare();
  }
}

Routine GameManager::IStartGame() {
  table.gameType = GameType::none;
  const int hakem = table.hokmPlayerNumber;
  ShowCrownOn(hakem);
  SetTurnMarker(hakem);
  Raise(TableEvent::kCrownParticle, hakem);

  StepEvent starting = Step(MatchStep::kHandStarting);  // before the reset: the saved game
  starting.difficulty = settings.gameDifficulty;        // reads which void flags it stored
  RaiseStep(starting);
  table.ResetPlayRecord();
  for (AI& a : ai) a.hokmlazem = false;
  pendingHokmLazem_.reset();
  SetComputerLevels();

  isGameFinished = false;
  table.team1Score = table.team2Score = 0;
  state.hokmImage = false;
  Raise(TableEvent::kTrumpImage, -1);
  isGameStarted = false;
  table.hokm = CardType::None;
  table.fieldCards.clear();
  for (Player& p : table.players) p.rafte.clear();
  ShuffelCards();
  Motion().StackDeck();

  co_await DealCards(0, 5);
  co_await WaitForTrump();
  co_await DealCards(5, 9);
  co_await DealCards(9, 13);

  layout.PlaceHandAnchor(0);
  SortHandCards();
  table.currentPlayerNumber = table.hokmPlayerNumber;
  RaiseStep(Step(MatchStep::kHandDealt));
  isGameStarted = true;
  GiveTurn();
}

// Each seat from the hakem on receives its hand cards [from, to), one card at a time.
Routine GameManager::DealCards(int from, int to) {
  const double t = speedmultiplier * 0.2;
  for (int k = 0; k < kSeatCount; ++k) {
    const int seat = (table.hokmPlayerNumber + k) % kSeatCount;
    layout.PlaceHandAnchor(seat);
    const auto& hand = table.players[seat].cards;
    for (int i = from; i < to; ++i) co_await Motion().DealCard(CardAt(hand[i]), seat, i, t);
  }
}

Routine GameManager::WaitForTrump() {
  const int hakem = table.hokmPlayerNumber;
  co_await DriverOf(hakem).ChooseTrump(*this, hakem);
  while (!table.TrumpChosen()) co_await WaitForSeconds{0.2};
}

// The current seat may play: its driver takes the turn (seat 0's player through the table
// input, a computer seat at once). Robot games restart the turn timers here, where the turn is
// really given: the first lead of a hand is timed too, and after a trick the winner gets the full
// time rather than the seat after the trick's last card.
void GameManager::GiveTurn() {
  const int seat = table.currentPlayerNumber;
  SetTurnMarker(seat);
  if (settings.isRobot)
    for (int s = 0; s < kSeatCount; ++s) StartTimer(s, s == seat, settings.roundforsat);
  DriverOf(seat).TakeTurn(*this, seat);
}

}  // namespace hokm
