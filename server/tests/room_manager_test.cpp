// The rooms in memory: lookups by id when ids repeat, and a connection leaving every room.
#include "server/room_manager.h"

#include <gtest/gtest.h>

#include <deque>

namespace hokm::server {
namespace {

using protocol::Room_Data_need;
using protocol::User_Room;

User_Room Player(const std::string& name, int32_t conId, int32_t peerId = 0) {
  User_Room player;
  player.displayName = name;
  player.userId = "id-" + name;
  player.conId = conId;
  player.peerId = peerId;
  player.avatar = 9;
  return player;
}

class RoomManagerTest : public ::testing::Test {
 protected:
  std::string Open(const User_Room& owner) {
    Room_Data_need need;
    need.owner = owner;
    return rooms_.CreateRoom(need);
  }
  std::deque<std::string> ids_;
  ServerRoomMngr rooms_{[this] {
    std::string id = ids_.front();
    ids_.pop_front();
    return id;
  }};
};

// Ids are not checked for clashes: the room opened first is the one found, then the next.
TEST_F(RoomManagerTest, ARepeatedIdFindsTheFirstRoomWithItUntilItGoes) {
  ids_ = {"same", "other", "same"};
  Open(Player("a", 1));
  Open(Player("b", 2));
  Open(Player("c", 3));
  ASSERT_NE(rooms_.getRoomById("same"), nullptr);
  EXPECT_EQ(rooms_.getRoomById("same")->owner.displayName, "a");
  EXPECT_EQ(rooms_.getRoomById("same")->owner.roomId, "same");
  EXPECT_TRUE(rooms_.AddPlayerToRoom("same", Player("d", 4, 1)));
  EXPECT_EQ(rooms_.getRoomById("same")->users.back().roomId, "same");
  EXPECT_FALSE(rooms_.AddPlayerToRoom("none", Player("e", 5)));
  EXPECT_TRUE(rooms_.RemoveRoom("same"));
  EXPECT_EQ(rooms_.getRoomById("same")->owner.displayName, "c");
  EXPECT_TRUE(rooms_.RemoveRoom("same"));
  EXPECT_EQ(rooms_.getRoomById("same"), nullptr);
  EXPECT_FALSE(rooms_.RemoveRoom("same"));
  EXPECT_EQ(rooms_.rooms().size(), 1u);
}

TEST_F(RoomManagerTest, LeavingEveryRoomEmptiesSomeAndTellsTheOthers) {
  ids_ = {"r1", "r2", "r3"};
  Open(Player("gone", 7));   // left empty: removed
  Open(Player("stays", 8));  // the player leaves, one stays
  rooms_.AddPlayerToRoom("r2", Player("gone", 7, 1));
  Open(Player("gone", 7));  // the next room after a removal is examined too
  rooms_.AddPlayerToRoom("r3", Player("also", 9, 1));
  auto departures = rooms_.removePlayerFromAllRooms(7);
  ASSERT_EQ(departures.size(), 2u);
  EXPECT_EQ(departures[0].roomId, "r2");
  EXPECT_EQ(departures[1].roomId, "r3");
  const User_Room& departed = departures[0].departed;
  EXPECT_EQ(departed.displayName, "gone");
  EXPECT_EQ(departed.userId, "id-gone");
  EXPECT_EQ(departed.peerId, 1);
  EXPECT_EQ(departed.avatar, 0);  // only the name, the ids and `connected` are told
  EXPECT_EQ(departed.conId, 0);
  ASSERT_EQ(departures[0].stayers.size(), 1u);
  EXPECT_EQ(departures[0].stayers[0].displayName, "stays");
  EXPECT_EQ(rooms_.getRoomById("r1"), nullptr);
  EXPECT_EQ(rooms_.rooms().size(), 2u);
  EXPECT_TRUE(rooms_.removePlayerFromAllRooms(7).empty());
}

}  // namespace
}  // namespace hokm::server
