#pragma once
// Rooms and match-making.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/schema.h"

namespace hokm::protocol {

// Match kinds: the free match (also the match with a friend) and the six leagues.
enum class GameModel : int32_t {
  PVP = 0,
  LEAGUE = 1,
  LEAGUE2 = 2,
  LEAGUE3 = 3,
  LEAGUE4 = 4,
  LEAGUE5 = 5,
  LEAGUE6 = 6,
};

// One player in a room.
struct User_Room {
  std::string displayName;
  std::string userId;
  int32_t avatar = 0;
  int32_t level = 0;
  int32_t conId = 0;
  int32_t peerId = 0;  // 0 for the owner, then one more per player who joins
  std::string roomId;
  bool connected = true;
  friend bool operator==(const User_Room&, const User_Room&) = default;
};
HOKM_RECORD(User_Room, HOKM_FIELD(displayName), HOKM_FIELD(userId), HOKM_FIELD(avatar),
            HOKM_FIELD(level), HOKM_FIELD(conId), HOKM_FIELD(peerId), HOKM_FIELD(roomId),
            HOKM_FIELD(connected));

// A room of an online match (notice 32). `owner` is a nested object, not a text.
struct Model_Room {
  std::string roomId;
  User_Room owner;
  int32_t roomCapacity = 2;
  int32_t minPlayer = 2;
  bool publicRoom = true;
  std::vector<User_Room> users;
  std::vector<int32_t> readyPlayers;
  friend bool operator==(const Model_Room&, const Model_Room&) = default;
};
HOKM_RECORD(Model_Room, HOKM_FIELD(roomId), HOKM_FIELD(owner), HOKM_FIELD(roomCapacity),
            HOKM_FIELD(minPlayer), HOKM_FIELD(publicRoom), HOKM_FIELD(users),
            HOKM_FIELD(readyPlayers));

// The parameters of one search, returned inside the match-making reply.
struct Match_Setting {
  int32_t playersCount = 2;
  int32_t minPlayer = 2;
  int32_t timePriod = 60;  // seconds
  std::string matchId;
  std::string opponentId;
  GameModel gametype = GameModel::PVP;
  friend bool operator==(const Match_Setting&, const Match_Setting&) = default;
};
HOKM_RECORD(Match_Setting, HOKM_FIELD(playersCount), HOKM_FIELD(minPlayer), HOKM_FIELD(timePriod),
            HOKM_FIELD(matchId), HOKM_FIELD(opponentId), HOKM_FIELD(gametype));

// One waiting search (server memory only).
struct Match_Pending {
  std::string matchid;
  std::string displayName;
  std::string userId;
  int32_t conId = 0;
  std::string roomId;
  Match_Setting setting;
  friend bool operator==(const Match_Pending&, const Match_Pending&) = default;
};
HOKM_RECORD(Match_Pending, HOKM_FIELD(matchid), HOKM_FIELD(displayName), HOKM_FIELD(userId),
            HOKM_FIELD(conId), HOKM_FIELD(roomId), HOKM_FIELD(setting));

// The parameters of a new room (server memory only).
struct Room_Data_need {
  User_Room owner;
  bool publicRoom = true;
  int32_t roomCapacity = 2;
  int32_t minPlayers = 2;
  bool connected = true;
  friend bool operator==(const Room_Data_need&, const Room_Data_need&) = default;
};
HOKM_RECORD(Room_Data_need, HOKM_FIELD(owner), HOKM_FIELD(publicRoom), HOKM_FIELD(roomCapacity),
            HOKM_FIELD(minPlayers), HOKM_FIELD(connected));

}  // namespace hokm::protocol
