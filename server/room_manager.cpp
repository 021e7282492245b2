/*
 * Keeps the open rooms in a list and finds them by id through byId_, which points at the earliest
 * list entry of each id. List iterators stay valid while other rooms come and go, so the index can
 * hold them. Removals go through Erase, which keeps list and index in step. A pointer from
 * getRoomById lasts only until its room is removed.
 */
#include "server/room_manager.h"

#include <algorithm>

namespace hokm::server {

using protocol::Model_Room;
using protocol::User_Room;

ServerRoomMngr::ServerRoomMngr(IdSource newRoomId) : newRoomId_(std::move(newRoomId)) {}

std::string ServerRoomMngr::CreateRoom(const protocol::Room_Data_need& need) {
  Model_Room room;
  room.roomId = newRoomId_();
  room.roomCapacity = need.roomCapacity;
  room.publicRoom = need.publicRoom;
  room.owner = need.owner;
  room.owner.roomId = room.roomId;
  room.users.push_back(room.owner);
  auto placed = lstRooms_.insert(lstRooms_.end(), std::move(room));
  // try_emplace leaves an existing entry alone, so after two rooms with id "7" the index still
  // points at the first.
  byId_.try_emplace(placed->roomId, placed);
  return placed->roomId;
}

bool ServerRoomMngr::AddPlayerToRoom(const std::string& roomId, User_Room player) {
  Model_Room* room = getRoomById(roomId);
  if (room == nullptr) return false;
  player.roomId = roomId;
  room->users.push_back(std::move(player));
  return true;
}

Model_Room* ServerRoomMngr::getRoomById(const std::string& roomId) {
  auto found = byId_.find(roomId);
  return found == byId_.end() ? nullptr : &*found->second;
}

bool ServerRoomMngr::RemoveRoom(const std::string& roomId) {
  auto found = byId_.find(roomId);
  if (found == byId_.end()) return false;
  Erase(found->second);
  return true;
}

void ServerRoomMngr::Erase(RoomList::iterator room) {
  // Copied because the erase destroys the room that owns the text.
  const std::string roomId = room->roomId;
  auto indexed = byId_.find(roomId);
  const bool wasFirst = indexed != byId_.end() && indexed->second == room;
  lstRooms_.erase(room);
  // A later room sharing the id was not the indexed one, so the index needs no repair.
  if (!wasFirst) return;
  // The next room with that id, if any, is now the one found.
  auto same = std::find_if(lstRooms_.begin(), lstRooms_.end(),
                           [&](const Model_Room& r) { return r.roomId == roomId; });
  if (same == lstRooms_.end()) {
    byId_.erase(indexed);
  } else {
    indexed->second = same;
  }
}

std::vector<ServerRoomMngr::Departure> ServerRoomMngr::removePlayerFromAllRooms(int connection) {
  std::vector<Departure> departures;
  for (auto room = lstRooms_.begin(); room != lstRooms_.end();) {
    auto& users = room->users;
    auto player = std::find_if(users.begin(), users.end(),
                               [&](const User_Room& u) { return u.conId == connection; });
    if (player == users.end()) {
      ++room;
      continue;
    }
    Departure departure;
    departure.roomId = room->roomId;
    departure.departed.displayName = player->displayName;
    departure.departed.peerId = player->peerId;
    departure.departed.userId = player->userId;
    departure.departed.connected = true;
    users.erase(player);
    if (users.empty()) {
      // Steps on before erasing, since Erase invalidates the iterator to the removed room.
      auto emptied = room++;
      Erase(emptied);
      continue;
    }
    // Copied after the erase, so the player who left is not among those told.
    departure.stayers = users;
    departures.push_back(std::move(departure));
    ++room;
  }
  return departures;
}

}  // namespace hokm::server
