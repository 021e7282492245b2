#pragma once
// OnlineTable: the game scene's table of an online or robot match, headless. It builds the
// table from the hub's match state, runs the online flow over it (or, for a robot game, the
// offline flow with the online look) and carries the flow's messages over the room relay:
// what the flow sends becomes a PacketRT, what arrives is read, checked and handed to the flow.
// The scene draws it through `inner` (any TableView); the prize request and leaving the room
// go to the hub and the connection from here.
#include <cstdint>
#include <memory>
#include <string>

#include "client/client_behaviour_script.h"
#include "engine/table/game_manager.h"
#include "engine/table/online_flow.h"

namespace hokm::client {

class Core;

// The table settings of the hub's current match (names, timers, length, prize).
TableSettings OnlineTableSettings(const Core& core, bool seat0Computer);

class OnlineTable final : public OnlinePeer, public TableView {
 public:
  // `seat0Computer`: the computer player plays seat 0 at once (the bot has no person).
  OnlineTable(Core& core, ClientBehaviourScript& net, Scheduler& scheduler, Random& rng,
              bool seat0Computer, TableView* inner = nullptr);
  ~OnlineTable() override;
  OnlineTable(const OnlineTable&) = delete;
  OnlineTable& operator=(const OnlineTable&) = delete;

  // Opens the table: the handshake online, the first hakem search in a robot game.
  void Start();
  // An in-game message from the relay.
  void Receive(const protocol::PacketRT& packet);
  // The server says a player left the room.
  void PlayerLeft(int32_t peerId);
  void ConnectionLost();
  // The table's exit: leaves the room first, so the other player is told.
  void Leave();

  bool IsOver() const;
  bool IsRobot() const { return !flow_; }
  GameManager& table() { return *table_; }
  OnlineFlow* flow() { return flow_.get(); }
  int prizeRequests = 0;
  // Called once when the match is over (its end as the online flow names it; robot games
  // report kFinished).
  std::function<void(OnlineEnd)> onEnded;

  // OnlinePeer
  void SendIAm() override;
  void SendInitVals(const OnlineInitVals& values) override;
  void SendHokmInit(int globalHakem) override;
  void SendReshuffle(const DeckShuffle& shuffle, int globalHakem) override;
  void SendHokm(int choice) override;
  void SendMe(int position) override;
  void SendAi(int position, int seat) override;

  // TableView: everything goes on to `inner`; the prize and the room are handled here too.
  void OnTableEvent(TableEvent event, int arg) override;
  void PlayPlaceSound() override { inner_->PlayPlaceSound(); }
  void PlayHokmSound() override { inner_->PlayHokmSound(); }
  void StartShuffleSound() override { inner_->StartShuffleSound(); }
  void ShakeCamera() override { inner_->ShakeCamera(); }

 private:
  void Send(protocol::OPCODE code, std::string data);
  void SendNumbers(protocol::OPCODE code, int first, const int* second = nullptr);
  void Ended(OnlineEnd how);

  Core& core_;
  ClientBehaviourScript& net_;
  TableView* inner_;
  std::unique_ptr<GameManager> table_;
  std::unique_ptr<OnlineFlow> flow_;
  bool ended_ = false;
  bool left_ = false;
};

}  // namespace hokm::client
