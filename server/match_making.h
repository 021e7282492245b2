#pragma once
// MatchMakingNew: the waiting searches for online matches (server memory only), each with the
// room opened for it. A search meets only searches of the same kind; a friend search meets only
// the search of the friend it names, and only when that search names it back. A search that is
// not filled within its waiting time ends with notice 31 to the players of its room.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/routine.h"
#include "platform/runtime/scheduler.h"
#include "protocol/envelope.h"
#include "protocol/records/account.h"
#include "protocol/records/room.h"
#include "server/room_manager.h"

namespace hokm::server {

// What a search needs of the searching account.
struct Searcher {
  std::string userId;
  std::string displayName;
  int32_t conId = -1;  // the account's internalId
  int32_t avatar = 0;  // from the account's stored ScriptData
  int32_t level = 0;
};

// Notices that a request sends when it ends: (connection, notice).
using Notices = std::vector<std::pair<int, protocol::Packet>>;

class MatchMakingNew {
 public:
  // Sends notices that come from timed work (31 after the waiting time), outside any request.
  using Send = std::function<void(int connection, const protocol::Packet& notice)>;
  MatchMakingNew(ServerRoomMngr& rooms, Scheduler& scheduler, Send send,
                 std::function<std::string()> newId);
  ~MatchMakingNew();
  MatchMakingNew(const MatchMakingNew&) = delete;
  MatchMakingNew& operator=(const MatchMakingNew&) = delete;

  // Joins or opens a search; the reply's Error is the match id (empty, with Sucsess false, when
  // the searcher was taken out of its own waiting search instead). Notices 32 of a room that
  // filled are added to `notices`.
  protocol::CallbackReturn RequestMatch(const Searcher& searcher,
                                        const protocol::Match_Setting& setting, Notices& notices);
  // Ends the search of a full room: notice 32 with the room to each of its players.
  void Create_Match(const protocol::Match_Pending& search, Notices& notices);
  // Timed: after `delay` seconds, ends the search if its room has not filled.
  Routine RemovePendingMatch(double delay, protocol::Match_Pending search);
  // Takes the player out of the room of the search with that match id; an emptied room goes,
  // and its search with it. Nobody is told.
  void CancelMatchMaking(const std::string& matchId, const std::string& userId);
  // Drops every waiting search whose room is gone or has nobody in it.
  void removePlayerFromAllMatch();

  const std::vector<protocol::Match_Pending>& pending() const { return lstpending_; }

 private:
  // The search this one joins, or nullptr.
  const protocol::Match_Pending* FindPartner(const Searcher& searcher,
                                             const protocol::Match_Setting& setting);
  protocol::User_Room PlayerOf(const Searcher& searcher, int32_t peerId) const;
  void RemovePending(const std::string& matchId);

  ServerRoomMngr& rooms_;
  Scheduler& scheduler_;
  Send send_;
  std::function<std::string()> newId_;
  uint64_t owner_;
  std::vector<protocol::Match_Pending> lstpending_;
};

// The setting of a match request (code 29): the kind from extrInt (0 a free or friend match
// naming opponentId, 1 to 6 a league, anything else the defaults).
protocol::Match_Setting SettingFor(const protocol::ScriptData& arguments);

}  // namespace hokm::server
