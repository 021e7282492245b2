#pragma once
// ServerRoomMngr: the rooms of online matches, held in memory in the order they were opened
// (nothing of them is stored). A room is found by its id through an index; several rooms may
// share an id (ids are drawn at random and not checked), and then the first one opened is the
// one found, as a walk over the list would find it.
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/records/room.h"

namespace hokm::server {

class ServerRoomMngr {
 public:
  using IdSource = std::function<std::string()>;
  explicit ServerRoomMngr(IdSource newRoomId);

  // Opens a room with the owner as its only player (peer id as given) and a new id, also
  // written into the owner's roomId. Returns the id.
  std::string CreateRoom(const protocol::Room_Data_need& need);
  // Appends the player (its roomId set to the room's); false when there is no such room.
  bool AddPlayerToRoom(const std::string& roomId, protocol::User_Room player);
  // The first room with that id, or nullptr.
  protocol::Model_Room* getRoomById(const std::string& roomId);
  // Removes the first room with that id; true when one was removed.
  bool RemoveRoom(const std::string& roomId);

  // Who is told that a player left a room: the players still in it, as the room held them.
  struct Departure {
    std::string roomId;
    std::vector<protocol::User_Room> stayers;
    protocol::User_Room departed;  // displayName, peerId, userId and connected true only
  };
  // Takes the first player of the connection out of every room, in room order; a room left
  // empty is removed. Returns the departures from rooms that still have players.
  std::vector<Departure> removePlayerFromAllRooms(int connection);

  const std::list<protocol::Model_Room>& rooms() const { return lstRooms_; }

 private:
  using RoomList = std::list<protocol::Model_Room>;
  void Erase(RoomList::iterator room);

  IdSource newRoomId_;
  RoomList lstRooms_;
  // The first room (in list order) of each id.
  std::unordered_map<std::string, RoomList::iterator> byId_;
};

}  // namespace hokm::server
