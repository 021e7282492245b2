// The other client's messages, queued until the table reaches their step, and the ends of an
// online match: finished, the other player gone, the connection lost or the tables diverged.
#include "engine/table/game_manager.h"
#include "engine/table/online_flow.h"
#include "platform/runtime/log.h"

namespace hokm {

bool OnlineFlow::Over() const {
  return end != OnlineEnd::kRunning || t_.isGameEnded;
}

void OnlineFlow::Enqueue(Message message) {
  if (Over()) return;
  queue_.push_back(std::move(message));
}

Routine OnlineFlow::Await(Kind kind, Message& out, bool& ok) {
  while (queue_.empty() && !Over() && !otherLeft_) co_await NextFrame{};
  if (!Over() && queue_.empty() && otherLeft_) OpponentLeft();
  if (Over()) {
    ok = false;
    co_return;
  }
  if (queue_.front().kind != kind) {
    ok = false;
    Diverged("message " + std::to_string(static_cast<int>(queue_.front().kind)) +
             " where the table waits for " + std::to_string(static_cast<int>(kind)));
    co_return;
  }
  out = std::move(queue_.front());
  queue_.pop_front();
}

// Only the first one is answered: answering every one would keep both sides sending for the
// whole match.
void OnlineFlow::Receive_IAm() {
  if (anotherIsReady || Over()) return;
  anotherIsReady = true;
  peer_.SendIAm();
}

void OnlineFlow::Recevie_Init_Vals(OnlineInitVals values) {
  if (leader_) return Diverged("INIT_VALS sent to the leader");
  Enqueue({Kind::kInitVals, std::move(values), 0});
}

void OnlineFlow::Recevie_Hokm_Init(int globalHakem) {
  if (leader_) return Diverged("HOKM_INIT sent to the leader");
  if (globalHakem < 0 || globalHakem >= kSeatCount) return Diverged("hakem seat out of range");
  Enqueue({Kind::kHokmInit, {}, globalHakem});
}

void OnlineFlow::Recevie_Reshuffle(DeckShuffle shuffle, int globalHakem) {
  if (leader_) return Diverged("RESHUFFLE sent to the leader");
  OnlineInitVals values;
  values.shuffle = std::move(shuffle);
  Enqueue({Kind::kReshuffle, std::move(values), globalHakem});
}

void OnlineFlow::Recieve_Hokm(int choice) {
  Enqueue({Kind::kHokm, {}, choice});
}

void OnlineFlow::Receive_ME(int position) {
  Enqueue({Kind::kMe, {}, position});
}

void OnlineFlow::Receive_AI(int position) {
  Enqueue({Kind::kAi, {}, position});
}

void OnlineFlow::ReceiveUnreadable(const std::string& what) {
  Diverged("unreadable " + what);
}

void OnlineFlow::Diverged(const std::string& why) {
  if (Over()) return;
  ++divergences;
  Log("Online tables diverged: " + why);
  ConnectionLost();
}

void OnlineFlow::OnPlayerDisconnected(int peerid) {
  if (Over()) return;
  if (peerid == mypeerid_) return ConnectionLost();
  if (peerid != anotherpeerid_) return;
  // Before the match began the other simply never came. Later, what the other sent before
  // leaving is played first: a player who leaves right after the last card hands over no win.
  if (!anotherIsReady || waiting.shown) return OpponentLeft();
  otherLeft_ = true;
}

// The remaining player wins 3 - 0; nobody takes over the empty seat.
void OnlineFlow::OpponentLeft() {
  if (Over()) return;
  t_.LeaveTable();
  t_.DisableHokmPanel();
  t_.state.outcome.win = true;
  t_.state.outcome.lose = false;
  t_.ShowGameover(GameManager::ScoreText(3, 0), true, true);
  Finish(OnlineEnd::kOpponentLeft);
}

void OnlineFlow::ConnectionLost() {
  if (Over()) return;
  t_.LeaveTable();
  t_.DisableHokmPanel();
  t_.isGameEnded = true;
  t_.isOurTurn = false;
  Finish(OnlineEnd::kConnectionLost);
}

void OnlineFlow::Finish(OnlineEnd how) {
  end = how;
  waiting.shown = false;
  queue_.clear();
  if (onEnded) onEnded(how);
}

}  // namespace hokm
