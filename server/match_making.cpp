/*
 * Pairs players searching for an online match: a request joins the room of a waiting search or
 * opens a room and a search of its own. RequestMatch asks FindPartner first; when a join fills the
 * room, Create_Match takes the search off the list and queues the notices. A new search also
 * starts RemovePendingMatch, which closes it if the room is still short of players when the time
 * is up. Searches in lstpending_ refer to their rooms by id alone, so a search can outlast its
 * room and a lookup may return null.
 */
#include "server/match_making.h"

#include <algorithm>

namespace hokm::server {

using protocol::CallbackReturn;
using protocol::GameModel;
using protocol::Match_Pending;
using protocol::Match_Setting;
using protocol::Model_Room;
using protocol::OPCODES;
using protocol::User_Room;

// With extrInt 0 the text becomes the opponent's id; 3 selects GameModel 3 and the text is
// ignored; 7 or -1 leaves the defaults. The range check keeps other numbers out of the cast.
Match_Setting SettingFor(const protocol::ScriptData& arguments) {
  Match_Setting setting;
  if (arguments.extrInt == 0) {
    setting.opponentId = arguments.extraString;
  } else if (arguments.extrInt >= 1 && arguments.extrInt <= 6) {
    setting.gametype = static_cast<GameModel>(arguments.extrInt);
  }
  return setting;
}

MatchMakingNew::MatchMakingNew(ServerRoomMngr& rooms, Scheduler& scheduler, Send send,
                               std::function<std::string()> newId)
    : rooms_(rooms),
      scheduler_(scheduler),
      send_(std::move(send)),
      newId_(std::move(newId)),
      owner_(scheduler.NewOwner()) {}

// Waiting RemovePendingMatch routines use this object's list and callbacks, so they must stop
// before its members go.
MatchMakingNew::~MatchMakingNew() {
  scheduler_.StopOwned(owner_);
}

User_Room MatchMakingNew::PlayerOf(const Searcher& searcher, int32_t peerId) const {
  User_Room player;
  player.displayName = searcher.displayName;
  player.userId = searcher.userId;
  player.conId = searcher.conId;
  player.avatar = searcher.avatar;
  player.level = searcher.level;
  player.peerId = peerId;
  return player;
}

// Searches are appended, so the scan returns the oldest one that fits. The pointer leads into
// lstpending_ and holds only until that list changes.
const Match_Pending* MatchMakingNew::FindPartner(const Searcher& searcher,
                                                 const Match_Setting& setting) {
  for (const Match_Pending& search : lstpending_) {
    if (search.setting.gametype != setting.gametype || search.userId == searcher.userId) continue;
    // A friend search and the search it names must name each other; a search naming nobody
    // meets only searches naming nobody, so nobody takes the place kept for a friend.
    if (setting.opponentId.empty()
            ? !search.setting.opponentId.empty()
            : search.userId != setting.opponentId || search.setting.opponentId != searcher.userId) {
      continue;
    }
    // A search whose room has emptied (its owner searched again) has nobody to meet.
    const Model_Room* room = rooms_.getRoomById(search.roomId);
    if (room == nullptr || room->users.empty()) continue;
    return &search;
  }
  return nullptr;
}

CallbackReturn MatchMakingNew::RequestMatch(const Searcher& searcher, const Match_Setting& setting,
                                            Notices& notices) {
  CallbackReturn reply;
  reply.Sucsess = true;
  if (const Match_Pending* found = FindPartner(searcher, setting)) {
    // A copy, because Create_Match erases the list entry that `found` points to and still needs
    // its roomId afterwards.
    const Match_Pending partner = *found;
    Model_Room* room = rooms_.getRoomById(partner.roomId);
    const bool present =
        std::any_of(room->users.begin(), room->users.end(),
                    [&](const User_Room& u) { return u.userId == searcher.userId; });
    if (!present) {
      // FindPartner returns only searches with a non-empty room, so back() is valid. The owner has
      // peerId 0, so the first to join gets 1.
      rooms_.AddPlayerToRoom(partner.roomId, PlayerOf(searcher, room->users.back().peerId + 1));
    }
    if (static_cast<int32_t>(room->users.size()) == room->roomCapacity) {
      Create_Match(partner, notices);
    }
    reply.Error = partner.matchid;
    return reply;
  }
  // FindPartner skips the searcher's own search, so it is looked for only once there is nobody
  // else to join.
  auto own = std::find_if(lstpending_.begin(), lstpending_.end(),
                          [&](const Match_Pending& p) { return p.userId == searcher.userId; });
  if (own != lstpending_.end()) {
    // Searching again while the first search waits: out of its room, and no new search until
    // the first one's waiting time is over.
    if (Model_Room* room = rooms_.getRoomById(own->roomId)) {
      // Only the player leaves; room and search stay listed. If the room is now empty, FindPartner
      // passes over it, and the timer later finds 0 players and removes both.
      auto& users = room->users;
      auto me = std::find_if(users.begin(), users.end(),
                             [&](const User_Room& u) { return u.userId == searcher.userId; });
      if (me != users.end()) users.erase(me);
    }
    reply.Sucsess = false;
    reply.errorCode = 0;
    return reply;
  }
  protocol::Room_Data_need need;
  need.owner = PlayerOf(searcher, 0);
  need.roomCapacity = setting.playersCount;
  need.minPlayers = setting.minPlayer;
  Match_Pending search;
  search.conId = searcher.conId;
  search.displayName = searcher.displayName;
  search.userId = searcher.userId;
  search.setting = setting;
  search.roomId = rooms_.CreateRoom(need);
  search.matchid = "matchmaking" + newId_();
  lstpending_.push_back(search);
  // The routine gets its own copy of the search, since the list entry may move or be erased during
  // the wait.
  scheduler_.Start(RemovePendingMatch(setting.timePriod, search), owner_);
  reply.Error = search.matchid;
  return reply;
}

// `search` must not refer to an entry of lstpending_: the first step erases that entry, and roomId
// is read after it. The room itself is kept for the match.
void MatchMakingNew::Create_Match(const Match_Pending& search, Notices& notices) {
  RemovePending(search.matchid);
  const Model_Room* room = rooms_.getRoomById(search.roomId);
  if (room == nullptr) return;
  const protocol::Packet found = protocol::MakePacket(OPCODES::Match_Find, *room);
  for (const User_Room& player : room->users) notices.emplace_back(player.conId, found);
}

Routine MatchMakingNew::RemovePendingMatch(double delay, Match_Pending search) {
  co_await WaitRealtime{delay};
  const Model_Room* room = rooms_.getRoomById(search.roomId);
  if (room == nullptr) co_return;
  // A full room belongs to a match that was already announced, so it stays: with playersCount 4,
  // four players end the routine here and three get the notice.
  if (static_cast<int32_t>(room->users.size()) >= search.setting.playersCount) co_return;
  const protocol::Packet notFound = protocol::MakePacket(OPCODES::Match_Not_Find);
  // The notices go out before RemoveRoom, as the list of players belongs to the room.
  for (const User_Room& player : room->users) send_(player.conId, notFound);
  rooms_.RemoveRoom(search.roomId);
  RemovePending(search.matchid);
}

// Once a room has filled, its search is no longer listed, so a late cancel changes nothing. While
// players remain, the search goes on for them.
void MatchMakingNew::CancelMatchMaking(const std::string& matchId, const std::string& userId) {
  auto search = std::find_if(lstpending_.begin(), lstpending_.end(),
                             [&](const Match_Pending& p) { return p.matchid == matchId; });
  if (search == lstpending_.end()) return;
  Model_Room* room = rooms_.getRoomById(search->roomId);
  if (room == nullptr) return;
  auto& users = room->users;
  auto player = std::find_if(users.begin(), users.end(),
                             [&](const User_Room& u) { return u.userId == userId; });
  if (player != users.end()) users.erase(player);
  if (users.empty()) {
    // The room goes first because its id is read from the search erased next. The timer still
    // runs, finds no room and ends.
    rooms_.RemoveRoom(search->roomId);
    lstpending_.erase(search);
  }
}

// Players must already be out of their rooms when this is called, since it looks only at what the
// rooms hold now.
void MatchMakingNew::removePlayerFromAllMatch() {
  std::erase_if(lstpending_, [&](const Match_Pending& search) {
    const Model_Room* room = rooms_.getRoomById(search.roomId);
    return room == nullptr || room->users.empty();
  });
}

void MatchMakingNew::RemovePending(const std::string& matchId) {
  auto search = std::find_if(lstpending_.begin(), lstpending_.end(),
                             [&](const Match_Pending& p) { return p.matchid == matchId; });
  if (search != lstpending_.end()) lstpending_.erase(search);
}

}  // namespace hokm::server
