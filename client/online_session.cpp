/*
 * Joins the panel and the table of one player by hooks set in the constructor: the panel's
 * onStartNewGame opens a table, and incoming messages, departures and a lost connection are passed
 * on from there. A new table replaces the old one, while a closed one is parked in `closed_` until
 * the next opening or the destructor.
 */
#include "client/online_session.h"

#include "client/core.h"

namespace hokm::client {

OnlineSession::OnlineSession(Core& core, ClientBehaviourScript& net, CoreView& view,
                             Scheduler& scheduler, Random& tableRng, bool seat0Computer,
                             Random* searchRng)
    : core_(core),
      net_(net),
      scheduler_(scheduler),
      tableRng_(tableRng),
      seat0Computer_(seat0Computer),
      matchMaking_(core, net, view, scheduler, searchRng) {
  core_.onRTPacket = [this](const protocol::PacketRT& p) { Receive(p); };
  matchMaking_.onStartNewGame = [this] { OpenTable(); };
  const uint64_t left = net_.OnDisconncetFromRoom.Add([this](const protocol::User_Room& user) {
    if (table_) return table_->PlayerLeft(user.peerId);
    // Our own departure is no reason to end the search.
    if (user.peerId != core_.mypeerid) matchMaking_.playerdisconnected();
  });
  const uint64_t lost = net_.OnDisconnected.Add([this] {
    if (table_) table_->ConnectionLost();
  });
  unsubscribe_.push_back([this, left] { net_.OnDisconncetFromRoom.Remove(left); });
  unsubscribe_.push_back([this, lost] { net_.OnDisconnected.Remove(lost); });
}

OnlineSession::~OnlineSession() {
  // The hub and the connection hold callbacks that capture this session, so they are removed
  // before the tables go.
  core_.onRTPacket = nullptr;
  for (auto& unsubscribe : unsubscribe_) unsubscribe();
  table_.reset();
  closed_.reset();
}

void OnlineSession::Receive(const protocol::PacketRT& packet) {
  if (packet.OpCodes == protocol::OPCODE::STARTGAME) return matchMaking_.StartGame(packet);
  // A message that arrives while no table exists is ignored; the handshake repeats.
  if (table_) table_->Receive(packet);
}

void OnlineSession::OpenTable() {
  // This destroys the parked table, so it must not run inside one of that table's callbacks.
  closed_.reset();
  table_.reset();
  table_ = std::make_unique<OnlineTable>(core_, net_, scheduler_, tableRng_, seat0Computer_);
  OnlineTable& t = *table_;
  t.onEnded = [this, &t](OnlineEnd how) {
    if (onMatchEnded) onMatchEnded(t, how);
  };
  if (onTableOpened) onTableOpened(t);
  t.Start();
}

void OnlineSession::CloseTable() {
  if (!table_) return;
  // Leave marks the match as ended, so closing does not raise onMatchEnded.
  table_->Leave();
  // Kept until the next table opens: this may run inside one of the table's own callbacks.
  closed_ = std::move(table_);
  core_.isOnline = core_.isRobot = false;
  matchMaking_.state = MatchMaking::State::kClosed;
}

}  // namespace hokm::client
