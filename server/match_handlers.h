#pragma once
// Matchmaking and the rooms' in-game relay: requests 29 (search), 58 (leave every room),
// 59 (cancel a search) and 60 (invite a friend to a match), every PacketRT, and the departure
// of a connection. Rooms and searches live in memory on the loop; the waiting time of a search
// and the notices of a departure are routines on the loop's scheduler.
#include <memory>

#include "platform/runtime/scheduler.h"
#include "protocol/envelope.h"
#include "server/dispatcher.h"
#include "server/match_making.h"
#include "server/message_store.h"
#include "server/outbox.h"
#include "server/room_manager.h"

namespace hokm::server {

class MatchHandlers {
 public:
  MatchHandlers(Scheduler& scheduler, Outbox& outbox, MessageStore& messages);
  ~MatchHandlers();
  MatchHandlers(const MatchHandlers&) = delete;
  MatchHandlers& operator=(const MatchHandlers&) = delete;

  void Register(Dispatcher& dispatcher);

  Routine RequestMatchMaking(Request& request);
  Routine RequestCancelMatchMaking(Request& request);
  Routine RemoveRTSession(Request& request);
  Routine SendFriendMatchMessage(Request& request);
  // The relay of one in-game message (ReciveRTdata).
  void ReciveRTdata(protocol::PacketRT packet, int connection);
  // Takes the connection's player out of every room and tells the others, one per frame.
  void RemoveAllConnectionThisUser(int connection);

  ServerRoomMngr& rooms() { return rooms_; }
  MatchMakingNew& matchMaking() { return matchMaking_; }

 private:
  Routine SendUserDisconnected(ServerRoomMngr::Departure departure);

  Scheduler& scheduler_;
  Outbox& outbox_;
  MessageStore& messages_;
  uint64_t owner_;
  ServerRoomMngr rooms_;
  MatchMakingNew matchMaking_;
};

}  // namespace hokm::server
