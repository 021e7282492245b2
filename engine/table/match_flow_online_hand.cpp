// One online hand: the leader's deal values, the 5 + 4 + 4 deal around the trump choice, the
// turns in this client's direction, and the seats whose cards come by message.
#include "engine/rules/hakem.h"
#include "engine/rules/variant.h"
#include "engine/table/game_manager.h"
#include "engine/table/online_flow.h"
#include "platform/runtime/log.h"

namespace hokm {

Routine OnlineFlow::RemoteSeat::ChooseTrump(GameManager&, int seat) {
  return flow_.RemoteTrump(seat);
}

void OnlineFlow::RemoteSeat::TakeTurn(GameManager& table, int seat) {
  table.isOurTurn = false;
  table.scheduler->Start(flow_.RemoteTurn(seat), table.owner);
}

void OnlineFlow::ResetHand() {
  Table& tb = t_.table;
  tb.gameType = GameType::none;
  const int hakem = tb.hokmPlayerNumber;
  t_.ShowCrownOn(hakem);
  t_.SetTurnMarker(hakem);
  t_.Raise(TableEvent::kCrownParticle, hakem);
  tb.ResetPlayRecord();
  for (AI& a : t_.ai) a.hokmlazem = false;
  t_.pendingHokmLazem_.reset();
  t_.isGameFinished = false;
  tb.team1Score = tb.team2Score = 0;
  t_.state.hokmImage = false;
  t_.Raise(TableEvent::kTrumpImage, -1);
  t_.isGameStarted = false;
  tb.hokm = CardType::None;
  tb.fieldCards.clear();
  for (Player& p : tb.players) p.rafte.clear();
}

Routine OnlineFlow::IStartGameOnline(bool& ok) {
  ResetHand();
  Table& tb = t_.table;
  if (leader_) {
    co_await WaitForSeconds{1.0};
    if (Over()) co_return;
    ShuffelCardsOnline();
    for (int s = 0; s < kSeatCount; ++s) tb.players[s].id = s;
    peer_.SendReshuffle(lstshuffle, tb.hokmPlayerNumber);
  } else {
    Message m;
    co_await Await(Kind::kReshuffle, m, ok);
    if (!ok) co_return;
    if (m.value < 0 || m.value >= kSeatCount || LocalSeat(m.value) != tb.hokmPlayerNumber) {
      ok = false;
      Diverged("the leader's hakem " + std::to_string(m.value) + " is not this table's");
      co_return;
    }
    hokmrecived = m.value;
    if (!(ok = ShuffelCardsFromLeader(m.values.shuffle, true))) co_return;
  }
  t_.Motion().StackDeck();
  co_await t_.DealCards(0, 5);
  co_await t_.WaitForTrump();
  if (Over()) co_return;
  co_await t_.DealCards(5, 9);
  co_await t_.DealCards(9, 13);
  if (Over()) co_return;
  t_.layout.PlaceHandAnchor(0);
  t_.SortHandCards();
  tb.currentPlayerNumber = tb.hokmPlayerNumber;
  t_.RaiseStep(t_.Step(MatchStep::kHandDealt));
  t_.isGameStarted = true;
  GiveTurnOnline();
}

void OnlineFlow::GiveTurnOnline() {
  if (Over()) return;
  const int seat = t_.table.currentPlayerNumber;
  t_.SetTurnMarker(seat);
  for (int s = 0; s < kSeatCount; ++s) t_.StartTimer(s, s == seat, t_.settings.roundforsat);
  // Only seat 0 may drop a card, and only in its own turn.
  if (seat != 0) t_.isOurTurn = false;
  t_.DriverOf(seat).TakeTurn(t_, seat);
}

Routine OnlineFlow::GoToNextPlayerOnline() {
  if (Over()) co_return;
  Table& tb = t_.table;
  tb.currentPlayerNumber = (tb.currentPlayerNumber + dir_) % kSeatCount;
  t_.SetTurnMarker(tb.currentPlayerNumber);
  if (tb.fieldCards.size() == kSeatCount) {
    const int hakem = tb.hokmPlayerNumber;
    t_.gameLock = true;
    co_await t_.CalculateTurn();
    t_.gameLock = false;
    if (Over()) co_return;
    // The rules pass a lost hakem on in the order of play, which is -1 here on the follower.
    if (t_.isGameFinished && !leader_ && tb.hokmPlayerNumber != hakem)
      tb.hokmPlayerNumber = (hakem + dir_) % kSeatCount;
    t_.SetTurnMarker(tb.currentPlayerNumber);
  }
  if (!t_.isGameFinished) {
    GiveTurnOnline();
    co_return;
  }
  handOver_ = true;
}

Routine OnlineFlow::RemoteTrump(int seat) {
  Message m;
  bool ok = true;
  co_await Await(Kind::kHokm, m, ok);
  if (!ok) co_return;
  if (m.value < 0 || m.value > kTaknarasChoice) {
    Diverged("trump choice " + std::to_string(m.value));
    co_return;
  }
  co_await t_.SelectHokm(m.value, false);
}

Routine OnlineFlow::RemoteTurn(int seat) {
  Message m;
  bool ok = true;
  co_await Await(seat == 1 ? Kind::kMe : Kind::kAi, m, ok);
  if (!ok || seat != t_.table.currentPlayerNumber) co_return;
  for (int s = 0; s < kSeatCount; ++s) t_.StartTimer(s, false, t_.settings.roundforsat);
  if (seat == 1) Log("Receive_ME " + std::to_string(m.value));
  const auto& hand = t_.table.players[seat].cards;
  if (m.value < 0 || m.value >= static_cast<int>(hand.size())) {
    Diverged("card position " + std::to_string(m.value) + " of a hand of " +
             std::to_string(hand.size()));
    co_return;
  }
  const CardId card = hand[m.value];
  if (!t_.table.CanPlaceCard(seat, card)) {
    Diverged("a card that does not follow suit");
    co_return;
  }
  co_await t_.PlaceCard(seat, card, false);
}

// Each card of this client's own two seats goes to the other client by its position in the
// hand as it was before the card left it.
void OnlineFlow::OnStep(const StepEvent& event) {
  const Table& tb = event.table;
  if (event.step == MatchStep::kHandDealt) {
    for (int s = 0; s < kSeatCount; ++s) handsBefore_[s] = tb.players[s].cards;
    return;
  }
  if (event.step == MatchStep::kTrumpChosen) {
    // Chosen here for the own seat or the partner's; a received choice is not sent back.
    if (tb.hokmPlayerNumber % 2 == 0 && !Over()) peer_.SendHokm(event.choice);
    return;
  }
  if (event.step != MatchStep::kCardPlayed || tb.fieldCards.empty()) return;
  const PlayedCard& played = tb.fieldCards.back();
  auto& before = handsBefore_[played.seat];
  int position = -1;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] == played.card) position = static_cast<int>(i);
  before = tb.players[played.seat].cards;
  if (Over() || position < 0) return;
  if (played.seat == 0) peer_.SendMe(position);
  if (played.seat == 2) peer_.SendAi(position, played.seat);
}

}  // namespace hokm
