// Turns: a computer seat's play, putting a card into the trick, and passing the turn.
#include <algorithm>

#include "engine/data_base_handler.h"
#include "engine/game_manager.h"
#include "engine/shake_rule.h"
#include "engine/table_landing.h"
#include "engine/table_scoring.h"
#include "platform/runtime/log.h"

namespace hokm {
namespace {
int IndexInHand(const Player& p, const Card& card) {
  auto it = std::find(p.cards.begin(), p.cards.end(), &card);
  return it == p.cards.end() ? -1 : static_cast<int>(it - p.cards.begin());
}
}  // namespace

// Plays one card for the current seat. An index outside the hand falls back to a random choice,
// and if that is out of range too the routine ends without a play.
Routine GameManager::SampleAIAction() {
  if (settings.isOnline || settings.isRobot) co_await WaitForSeconds{0.5};
  Player& p = players[currentPlayerNumber];
  const bool hokmlazem = p.ai.hokmlazem;
  int index = p.ai.getNextCardToPlaceIndex();
  if (index < 0 || index >= static_cast<int>(p.cards.size())) {
    Log("Computer player gave no card for seat " + std::to_string(p.id));
    index = p.ai.GetRandomNextCard();
    if (index < 0 || index >= static_cast<int>(p.cards.size())) co_return;
  }
  // Choosing a card may change this flag. The new value is held back so that it is saved in the
  // same step as the card it belongs to.
  if (p.ai.hokmlazem != hokmlazem) pendingHokmLazem_ = p.ai.hokmlazem;
  co_await PlaceCard(*p.cards[index], false);
}

void GameManager::DropCard(Card& card) {
  // The drag layer checks the same; a drop that slips through must not break the trick.
  if (!CanPlay() || !CanDrag(card) || !CanPlaceCard(card)) return;
  scheduler->Start(PlaceCard(card, false), owner);
}

// The guards drop a late call: the turn must still be this seat's, no card may be on its way, and
// seat 0 must hold the input turn.
void GameManager::RandomSelect(int seat) {
  if (!isGameStarted || isGameEnded || gameLock || seat != currentPlayerNumber) return;
  if (seat == 0 && !isOurTurn) return;
  Player& p = players[seat];
  const int index = p.ai.GetRandomNextCard();
  if (index < 0 || index >= static_cast<int>(p.cards.size())) return;
  scheduler->Start(PlaceCard(*p.cards[index], true), owner);
}

// Moves a card from hand to trick, animates it, records and saves it, then passes the turn. The
// card must be active and in its owner's hand, otherwise nothing happens.
Routine GameManager::PlaceCard(Card& card, bool fromrandom) {
  Player* ownerSeat = card.player;
  if (!card.isActive || !ownerSeat || IndexInHand(*ownerSeat, card) < 0) co_return;
  const bool ownTurn = isOurTurn && ownerSeat->id == 0;
  // Seat 0's input stays locked from the drop on, also through the robot game's delay.
  if (ownTurn) gameLock = true;
  if (settings.isRobot) {
    co_await WaitForSeconds{static_cast<double>(rng->Range(1, 3))};
    // The table runs on during the delay, so the card may have been played meanwhile; a second
    // push would put it in the trick twice.
    if (!card.isActive || IndexInHand(*ownerSeat, card) < 0) co_return;
  }

  for (int s = 0; s < kSeatCount; ++s) StartTimer(s, false, settings.roundforsat);
  // The trick and the hand are both updated before the first animation wait. RecordPlayedCard
  // later needs the card last in the trick and gone from the hand.
  fieldCards.push_back(&card);
  card.isActive = false;
  card.slotIndex = -1;
  auto& hand = ownerSeat->cards;
  hand.erase(std::find(hand.begin(), hand.end(), &card));
  RelayHand(ownerSeat->id, speedmultiplier * 0.5);

  if (ownTurn) {
    if (ShouldShakeCamera(*this, card)) view->ShakeCamera();
    view->PlayPlaceSound();
    // A card played by timeout was not dragged anywhere, so it goes to the layout's own spot
    // instead of its current pose.
    Pose target = fromrandom ? layout.randomPos : card.pose;
    if (!fromrandom) target.z = card.pose.z;
    co_await MoveCard(card, target, 1, 0.2, static_cast<float>(rng->Range(-7, 7)));
    card.faceUp = true;
  } else {
    const LandingRange& r = kLandingRanges[ownerSeat->id];
    Pose target{rng->Range(r.x0, r.x1), rng->Range(r.y0, r.y1), card.pose.z, 0};
    if (ShouldShakeCamera(*this, card)) view->ShakeCamera();
    if (Draws())
      co_await LandCard(card, target, speedmultiplier * 0.2);
    else
      co_await WaitForSeconds{LandCardNow(card, target, speedmultiplier * 0.2)};
    view->PlayPlaceSound();
  }

  const PlayRecordChange change = RecordPlayedCard(card);
  SavePlayedCard(card, change);
  co_await WaitForSeconds{0.5};
  gameLock = false;
  co_await GoToNextPlayer();
}

// Cards 1 to 3 of a trick are saved with everything they changed; the fourth is saved with
// the trick it completes.
void GameManager::SavePlayedCard(const Card& card, const PlayRecordChange& change) {
  DataBaseHandler* save = Save();
  if (!save) return;
  // Returning here also leaves pendingHokmLazem_ set, so SaveTrickWon can write it along with the
  // fourth card.
  if (fieldCards.size() > 3) {
    fourthCard_ = change;
    return;
  }
  auto step = save->BeginStep();
  const int seat = card.player->id;
  save->SetFieldCards(fieldCards);
  save->SetHandCards(card.player->cards, seat);
  const int suit = SuitIndex(change.suit);
  if (change.maxOfCardsChanged) save->SetMaxOfCards(suit, maxOfCards[suit]);
  if (change.nadareSet) save->SetNadare(SuitIndex(change.nadareSuit), change.nadareSeat, true);
  save->SetTypesGone(suit, typesGone[suit]);
  if (pendingHokmLazem_) save->SetAIHokmLazem(*pendingHokmLazem_);
  pendingHokmLazem_.reset();
  // The seat to play next follows from the stored trick; the entry names it once the trick
  // is won.
}

// Steps to the next seat, 3 wrapping to 0. After a fourth card CalculateTurn replaces that seat
// with the trick's winner, and isGameFinished then tells whether the hand ended as well.
Routine GameManager::GoToNextPlayer() {
  currentPlayerNumber = (currentPlayerNumber + 1) % kSeatCount;
  currentPlayer = &players[currentPlayerNumber];
  SetTurnMarker(currentPlayerNumber);
  if (fieldCards.size() == 4) {
    gameLock = true;
    co_await CalculateTurn();
    gameLock = false;
    SetTurnMarker(currentPlayerNumber);
  }
  if (!isGameFinished) {
    GiveTurn();
    co_return;
  }
  if (!IsMatchOver(settings, team1GameScore, team2GameScore)) {
    ShowResult(ScoreText(team1GameScore, team2GameScore));
    createHistory();
    co_await WaitForSeconds{1.5};
    // The new hand runs as a routine of its own and is not awaited, so this chain of plays can
    // finish.
    scheduler->Start(IStartGame(), owner);
    co_return;
  }
  EndMatch();
}

// Restarts or stops one seat's countdown; it does nothing outside online and robot games. The old
// routine is stopped first, so a seat never has two counting down the same number.
void GameManager::StartTimer(int seat, bool start, int seconds) {
  ProfileState& p = state.profiles[seat];
  if (!settings.isOnline && !settings.isRobot) return;
  p.timeForstat = seconds;
  scheduler->Stop(turnTimers_[seat]);
  turnTimers_[seat] = {};
  p.timerRunning = start;
  p.timerRemaining = start ? seconds : 0;
  if (start) turnTimers_[seat] = scheduler->Start(TurnTimer(seat), owner);
  Raise(TableEvent::kProfile, seat);
}

Routine GameManager::TurnTimer(int seat) {
  ProfileState& p = state.profiles[seat];
  while (p.timerRemaining > 0) {
    co_await WaitRealtime{1.0};
    --p.timerRemaining;
    Raise(TableEvent::kProfile, seat);
  }
  p.timerRunning = false;
  // The handle is cleared before RandomSelect, because the PlaceCard it starts stops every seat's
  // timer through the stored handles. Only a human seat 0 gets a card played on timeout; for other
  // seats the count just ends.
  turnTimers_[seat] = {};
  if (seat == 0 && !IsComputerSeat(0)) RandomSelect(0);
}

}  // namespace hokm
