// One new hand: reset, the 5 + 4 + 4 deal around the trump choice, and the first lead.
#include "engine/data_base_handler.h"
#include "engine/game_manager.h"
#include "engine/match_settings.h"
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

void GameManager::LinkComputerPlayers() {
  for (int s = 0; s < kSeatCount; ++s) {
    AI& ai = players[s].ai;
    ai.player = &players[s];
    ai.friend_ = &players[PartnerOf(s)];
    ai.opponents = {&players[FirstOpponentOf(s)], &players[SecondOpponentOf(s)]};
    ai.diff = s == 0 && settings.seat0Computer ? settings.seat0Difficulty
                                               : SeatDifficulty(settings.gameDifficulty, s);
  }
}

// The stored state of a hand that is about to be dealt: no cards anywhere and a fresh
// record of play. A match left before the deal ends resumes by dealing this hand anew.
// While the table lives it is the only writer of these entries, so after its first hand it
// leaves alone what it knows is stored already: the undealt table a won hand left, and the
// void flags it never set.
void GameManager::SaveHandStart() {
  DataBaseHandler* save = Save();
  if (!save) return;
  auto step = save->BeginStep();
  if (!undealtStored_) {
    save->ResetFieldCards();
    save->ResetHandCards();
    static const std::vector<Card*> kEmpty;
    for (int s = 0; s < kSeatCount; ++s) save->SetHandCards(kEmpty, s);
    save->SetScore(0, 0);
  }
  for (int suit = 0; suit < kSuitCount; ++suit) {
    save->SetMaxOfCards(suit, 12);
    save->SetTypesGone(suit, 0);
    for (int p = 0; p < kSeatCount; ++p)
      if (!recordStored_ || players[p].nadare[suit]) save->SetNadare(suit, p, false);
  }
  save->SetAIHokmLazem(false);
  save->SetDifficulity(settings.gameDifficulty);
  recordStored_ = true;
}

Routine GameManager::IStartGame() {
  gameType = GameType::none;
  ShowCrownOn(hokmPlayerNumber);
  SetTurnMarker(hokmPlayerNumber);
  Raise(TableEvent::kCrownParticle, hokmPlayerNumber);

  SaveHandStart();  // before the reset: it reads which void flags were stored
  ResetPlayRecord();
  for (Player& p : players) p.ai.hokmlazem = false;
  fourthCard_.reset();
  pendingHokmLazem_.reset();
  LinkComputerPlayers();

  isGameFinished = false;
  team1Score = team2Score = 0;
  state.hokmImage = false;
  Raise(TableEvent::kTrumpImage, -1);
  isGameStarted = false;
  hokm = CardType::None;
  fieldCards.clear();
  for (Player& p : players) p.rafte.clear();
  ShuffelCards();
  StackDeck();

  co_await DealCards(0, 5);
  co_await WaitForTrump();
  co_await DealCards(5, 9);
  co_await DealCards(9, 13);

  layout.PlaceHandAnchor(0);
  SortHandCards();
  currentPlayerNumber = hokmPlayerNumber;
  currentPlayer = hokmPlayer;
  if (DataBaseHandler* save = Save()) {
    auto step = save->BeginStep();
    for (int s = 0; s < kSeatCount; ++s) save->SetHandCards(players[s].cards, s);
    save->SetCurrentPlayer(currentPlayerNumber);
    save->SetResumeOn();
    undealtStored_ = false;
  }
  isGameStarted = true;
  GiveTurn();
}

// Each seat from the hakem on receives its hand cards [from, to), one card at a time.
Routine GameManager::DealCards(int from, int to) {
  const double t = speedmultiplier * 0.2;
  for (int k = 0; k < kSeatCount; ++k) {
    const int seat = (hokmPlayerNumber + k) % kSeatCount;
    layout.PlaceHandAnchor(seat);
    const auto& full = seat == 0 ? layout.player1CardPositions : layout.anotherCardPositions;
    for (int i = from; i < to; ++i) {
      Card& card = *players[seat].cards[i];
      card.slotIndex = i;
      card.handsCardIndex = i;
      if (Draws())
        co_await DealCard(card, layout.World(full[i]), t, seat == 0);
      else
        co_await WaitForSeconds{DealCardNow(card, t, seat == 0)};
    }
  }
}

bool GameManager::TrumpChosen() const {
  return hokm != CardType::None || gameType == GameType::naras || gameType == GameType::saras ||
         gameType == GameType::taknaras;
}

Routine GameManager::WaitForTrump() {
  if (IsComputerSeat(hokmPlayerNumber)) {
    int choice = players[hokmPlayerNumber].ai.chooseHokm(settings.isGameWithSaras);
    if (choice < 0 || choice > (settings.isGameWithSaras ? 6 : 3)) {
      // Waiting for a choice that never comes would hang the table.
      Log("Computer hakem chose " + std::to_string(choice) + ", naming Del");
      choice = 0;
    }
    co_await SelectHokm(choice, true);
    co_await WaitForSeconds{0.2};
  } else {
    EnableHokmPanel();
    co_await WaitForSeconds{0.2};
  }
  while (!TrumpChosen()) co_await WaitForSeconds{0.2};
}

// The current seat may play: seat 0's player through the table input, a computer seat at
// once. Robot games restart the turn timers here, where the turn is really given: the first
// lead of a hand is timed too, and after a trick the winner gets the full time rather than
// the seat after the trick's last card.
void GameManager::GiveTurn() {
  SetTurnMarker(currentPlayerNumber);
  if (settings.isRobot)
    for (int s = 0; s < kSeatCount; ++s)
      StartTimer(s, s == currentPlayerNumber, settings.roundforsat);
  if (!IsComputerSeat(currentPlayerNumber)) {
    isOurTurn = true;
    return;
  }
  isOurTurn = false;
  scheduler->Start(SampleAIAction(), owner);
}

}  // namespace hokm
