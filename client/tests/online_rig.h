#pragma once
// Players of online matches for the live tests: each a real client (its own hub, scheduler and
// random source) with an online session, all run on one virtual clock in step.
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>

#include "client/online_session.h"
#include "client/tests/live_rig.h"

namespace hokm::client::testing {

// One played card in global seats, as a client's table saw it.
struct Played {
  int seat;
  CardId card;
  friend bool operator==(const Played&, const Played&) = default;
};

// What a table did, in global seats: the cards played, the hands dealt, the hakem of each hand.
class Record : public MatchListener {
 public:
  explicit Record(OnlineTable& table) : table_(table) { table.table().AddStepListener(this); }
  void OnStep(const StepEvent& e) override {
    if (!table_.flow()) return;  // a robot game has no other side to agree with
    OnlineFlow& f = *table_.flow();
    if (e.step == MatchStep::kHandDealt) {
      std::array<std::vector<CardId>, kSeatCount> hands;
      for (int s = 0; s < kSeatCount; ++s) hands[f.LocalSeat(s)] = e.table.players[s].cards;
      deals.push_back(hands);
      hakems.push_back(f.LocalSeat(e.table.hokmPlayerNumber));
    }
    if (e.step == MatchStep::kCardPlayed)
      cards.push_back(
          {f.LocalSeat(e.table.fieldCards.back().seat), e.table.fieldCards.back().card});
  }
  std::vector<Played> cards;
  std::vector<std::array<std::vector<CardId>, kSeatCount>> deals;
  std::vector<int> hakems;

 private:
  OnlineTable& table_;
};

struct Player {
  Player(const LiveServer& server, uint64_t seed, bool seat0Computer)
      : client(server),
        rng(seed),
        session(*client.core, *client.net, client.view, client.scheduler, rng, seat0Computer,
                &rng) {
    session.onTableOpened = [this](OnlineTable& t) {
      record = std::make_unique<Record>(t);
      ++tablesOpened;
    };
  }
  void Step(double dt) {
    client.scheduler.Advance(dt);
    client.net->Step(dt);
  }
  OnlineTable* table() { return session.table(); }
  bool Over() { return table() && table()->IsOver(); }

  LiveClient client;
  Random rng;
  OnlineSession session;
  std::unique_ptr<Record> record;
  int tablesOpened = 0;
};

// Runs the players on one virtual clock (each frame `dt` seconds) until `done` holds or the
// real deadline passes.
template <typename Pred>
bool PumpPlayers(std::initializer_list<Player*> players, Pred done, double realSeconds = 120,
                 double dt = 0.1) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    for (Player* p : players) p->Step(dt);
  }
  return true;
}

template <typename Pred>
bool PumpBoth(Player& a, Player& b, Pred done, double realSeconds = 120, double dt = 0.1) {
  return PumpPlayers({&a, &b}, done, realSeconds, dt);
}

}  // namespace hokm::client::testing
