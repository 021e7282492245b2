#pragma once
// OnlineSession: the matchmaking panel and the table of one player's online matches, wired to
// the hub and the connection. In-game messages go to the panel (STARTGAME) or the table (the
// rest); the server's departures and the lost connection reach whichever is open.
#include <memory>

#include "client/match_making.h"
#include "client/online_table.h"

namespace hokm::client {

class OnlineSession {
 public:
  // `tableRng` drives the tables this session opens; `seat0Computer` as for OnlineTable.
  OnlineSession(Core& core, ClientBehaviourScript& net, CoreView& view, Scheduler& scheduler,
                Random& tableRng, bool seat0Computer, Random* searchRng = nullptr);
  ~OnlineSession();
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;

  MatchMaking& matchMaking() { return matchMaking_; }
  // The open table, or none.
  OnlineTable* table() { return table_.get(); }
  // Leaves the open table (and its room) and closes it.
  void CloseTable();

  // A table was opened (before its first step) / its match ended.
  std::function<void(OnlineTable&)> onTableOpened;
  std::function<void(OnlineTable&, OnlineEnd)> onMatchEnded;

 private:
  void Receive(const protocol::PacketRT& packet);
  void OpenTable();

  Core& core_;
  ClientBehaviourScript& net_;
  Scheduler& scheduler_;
  Random& tableRng_;
  bool seat0Computer_;
  MatchMaking matchMaking_;
  std::unique_ptr<OnlineTable> table_;
  std::unique_ptr<OnlineTable> closed_;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace hokm::client
