// Turns: putting a card into the trick, and passing the turn.
#include "engine/motion/shake_rule.h"
#include "engine/motion/table_landing.h"
#include "engine/rules/scoring.h"
#include "engine/table/game_manager.h"
#include "engine/table/online_flow.h"

namespace hokm {

// A card enters the trick through PlaceCard, started as a routine either by a drop from seat 0 or
// by a random pick for the seat on turn. PlaceCard takes the card out of the hand, waits for its
// landing, raises the card-played step and then passes the turn, online through OnlineFlow.
// GoToNextPlayer moves to the next seat and, once four cards lie on the field, settles the trick
// before it gives a turn, starts another hand or ends the match. While these routines wait,
// gameLock and isOurTurn keep seat 0 from playing a second card.
void GameManager::DropCard(Card& card) {
  // The drag layer checks the same; a drop that slips through must not break the trick.
  if (!CanPlay() || !CanDrag(card) || !CanPlaceCard(card)) return;
  scheduler->Start(PlaceCard(0, card.Id(), false), owner);
}

void GameManager::RandomSelect(int seat) {
  if (!isGameStarted || isGameEnded || gameLock || seat != table.currentPlayerNumber) return;
  // PlaceCard clears isOurTurn at once, but currentPlayerNumber stays 0 until the turn is passed,
  // so the seat check alone would let seat 0 play again in between.
  if (seat == 0 && !isOurTurn) return;
  const auto& hand = table.players[seat].cards;
  const int index = ai[seat].GetRandomNextCard(ViewFor(seat));
  if (index < 0 || index >= static_cast<int>(hand.size())) return;
  scheduler->Start(PlaceCard(seat, hand[index], true), owner);
}

Routine GameManager::PlaceCard(int seat, CardId id, bool fromrandom) {
  if (seat < 0 || seat >= kSeatCount) co_return;
  int index = table.players[seat].IndexOf(id);
  if (index < 0) co_return;
  Card& card = CardAt(id);
  const bool ownTurn = isOurTurn && seat == 0;
  // Seat 0's input stays locked from the drop on, also through the robot game's delay.
  if (ownTurn) {
    gameLock = true;
    isOurTurn = false;  // one card per turn, however long the landing takes
  }
  if (settings.isRobot) {
    co_await WaitForSeconds{static_cast<double>(rng->Range(1, 3))};
    // The hand may have changed during the wait, so the card is looked up again by its id; a stale
    // index would put another card into the trick.
    if ((index = table.players[seat].IndexOf(id)) < 0) co_return;
  }

  for (int s = 0; s < kSeatCount; ++s) StartTimer(s, false, settings.roundforsat);
  table.PutInTrickAt(seat, index);
  card.slotIndex = -1;
  Motion().RelayHand(seat, table.players[seat].cards, speedmultiplier * 0.5);

  if (ownTurn) {
    if (ShouldShakeCamera(table)) view->ShakeCamera();
    view->PlayPlaceSound();
    Pose target = fromrandom ? layout.randomPos : card.pose;
    if (!fromrandom) target.z = card.pose.z;
    co_await Motion().MoveCard(card, target, 1, 0.2, static_cast<float>(rng->Range(-7, 7)));
    card.faceUp = true;
  } else {
    const LandingRange& r = kLandingRanges[seat];
    Pose target{rng->Range(r.x0, r.x1), rng->Range(r.y0, r.y1), card.pose.z, 0};
    if (ShouldShakeCamera(table)) view->ShakeCamera();
    co_await Motion().LandCard(card, target, speedmultiplier * 0.2);
    view->PlayPlaceSound();
  }

  // Raised only after the landing. The pending hokmLazem value goes out with this one card and is
  // then cleared, so the next card does not carry it too.
  StepEvent played = Step(MatchStep::kCardPlayed);
  played.change = table.RecordPlayedCard();
  played.hokmLazem = pendingHokmLazem_;
  pendingHokmLazem_.reset();
  RaiseStep(played);
  co_await WaitForSeconds{0.5};
  gameLock = false;
  if (online) {
    co_await online->GoToNextPlayerOnline();
    co_return;
  }
  co_await GoToNextPlayer();
}

Routine GameManager::GoToNextPlayer() {
  // The last seat wraps round to seat 0. With a full trick this is only provisional: the marker is
  // set again from the seat that CalculateTurn leaves in currentPlayerNumber.
  table.currentPlayerNumber = (table.currentPlayerNumber + 1) % kSeatCount;
  SetTurnMarker(table.currentPlayerNumber);
  if (table.fieldCards.size() == 4) {
    gameLock = true;
    co_await CalculateTurn();
    gameLock = false;
    SetTurnMarker(table.currentPlayerNumber);
  }
  if (!isGameFinished) {
    GiveTurn();
    co_return;
  }
  if (!IsMatchOver(settings.Goal(), table.team1GameScore, table.team2GameScore)) {
    ShowResult(ScoreText(table.team1GameScore, table.team2GameScore));
    createHistory();
    co_await WaitForSeconds{1.5};
    scheduler->Start(IStartGame(), owner);
    co_return;
  }
  EndMatch();
}

void GameManager::StartTimer(int seat, bool start, int seconds) {
  ProfileState& p = state.profiles[seat];
  if (!settings.isOnline && !settings.isRobot) return;
  p.timeForstat = seconds;
  // The old countdown is stopped before a new one starts, so a seat has at most one. The profile
  // fields are filled before TurnTimer starts, because it counts down timerRemaining.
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
  // The handle is cleared before TimeRanOut, so that a StartTimer call resulting from it does not
  // try to stop this very routine.
  turnTimers_[seat] = {};
  if (seat == 0) DriverOf(0).TimeRanOut(*this, 0);
}

}  // namespace hokm
