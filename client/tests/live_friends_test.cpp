// Two real clients befriend each other through a real server and see each other's messages.
#include <gtest/gtest.h>

#include "client/tests/live_rig.h"

namespace hokm::client {
namespace {

using testing::LiveClient;
using testing::LiveServer;

TEST(LiveFriendsTest, TwoClientsBefriendEachOtherAndSeeEachOthersMessages) {
  LiveServer server;
  LiveClient parvaneh(server), dariush(server);
  ASSERT_TRUE(parvaneh.Register("Parvaneh"));
  ASSERT_TRUE(dariush.Register("Dariush"));

  parvaneh.view.inputs[Input::kSearch] = "Dariush";
  parvaneh.core->SearchFriend();
  ASSERT_TRUE(parvaneh.PumpUntil([&] { return !parvaneh.core->friendid.empty(); }));
  EXPECT_EQ(parvaneh.core->friendid, dariush.core->myid);
  parvaneh.core->ReqFriend2();
  ASSERT_TRUE(parvaneh.PumpUntil([&] { return !parvaneh.view.Shown(Panel::kBusy); }));
  EXPECT_EQ(parvaneh.view.LastMessage(), "Friend Request Sent!");

  // The request reaches Dariush as a box that names Parvaneh.
  ASSERT_TRUE(dariush.PumpUntil([&] { return !dariush.view.friendBoxes.empty(); }));
  const RequestBox box = dariush.view.friendBoxes[0];
  EXPECT_EQ(box.fromUserId, parvaneh.core->myid);
  EXPECT_EQ(box.fromName, "Parvaneh");
  dariush.core->AcseptReq(box.fromUserId);
  ASSERT_TRUE(dariush.PumpUntil([&] { return !dariush.view.Shown(Panel::kBusy); }));

  // Parvaneh is told, and both lists hold the other, accepted and online.
  ASSERT_TRUE(parvaneh.PumpUntil(
      [&] { return parvaneh.view.LastMessage() == "Dariush Acsept Your Friend Request!"; }));
  for (auto [client, other] : {std::pair{&parvaneh, &dariush}, std::pair{&dariush, &parvaneh}}) {
    client->core->getFriendList();
    ASSERT_TRUE(client->PumpUntil([&] { return !client->view.friendRows.empty(); }));
    ASSERT_EQ(client->view.friendRows.size(), 1u);
    EXPECT_EQ(client->view.friendRows[0].userId, other->core->myid);
    EXPECT_EQ(client->view.friendRows[0].displayName, other->core->uname);
    EXPECT_TRUE(client->view.friendRows[0].isOnline);
    EXPECT_FALSE(client->view.Shown(Panel::kFriendListEmpty));
  }

  // Dariush turns down a game: Parvaneh is told and her matchmaking panel closes.
  parvaneh.view.SetVisible(Panel::kMatchmakingPanel, true);
  dariush.core->declineGame(parvaneh.core->myid);
  ASSERT_TRUE(parvaneh.PumpUntil([&] { return parvaneh.view.matchmakingClosed == 1; }));
  EXPECT_EQ(parvaneh.view.LastMessage(), "Dariush Declined Your Friend Request!");

  // A second request between friends is refused as already sent.
  parvaneh.core->ReqFriend2();
  ASSERT_TRUE(parvaneh.PumpUntil(
      [&] { return parvaneh.view.LastMessage() == "Friend Request Already Sent!"; }));
}

TEST(LiveFriendsTest, ADeclinedRequestIsToldToTheRequester) {
  LiveServer server;
  LiveClient sara(server), kaveh(server);
  ASSERT_TRUE(sara.Register("Sara"));
  ASSERT_TRUE(kaveh.Register("Kaveh"));
  sara.core->SearchPlayerByDisplayname("Kaveh");
  ASSERT_TRUE(sara.PumpUntil([&] { return !sara.core->friendid.empty(); }));
  sara.core->ReqFriend2();
  ASSERT_TRUE(kaveh.PumpUntil([&] { return !kaveh.view.friendBoxes.empty(); }));
  kaveh.core->DeclineReq(kaveh.view.friendBoxes[0].fromUserId, 0);
  ASSERT_TRUE(sara.PumpUntil(
      [&] { return sara.view.LastMessage() == "Kaveh Decline Your Friend Request!"; }));
  kaveh.core->getFriendList();
  ASSERT_TRUE(
      kaveh.PumpUntil([&] { return kaveh.view.Visibility(Panel::kFriendListEmpty).has_value(); }));
  EXPECT_TRUE(kaveh.view.friendRows.empty());
  EXPECT_TRUE(kaveh.view.Shown(Panel::kFriendListEmpty));
}

}  // namespace
}  // namespace hokm::client
