// The matchmaking panel against a real server: the countdown and its robot chance, friend
// searches, closing a search, and the 35 s check of a room that never starts.
#include <gtest/gtest.h>

#include "client/tests/online_rig.h"

namespace hokm::client {
namespace {

using testing::LiveServer;
using testing::Player;
using testing::PumpBoth;
using State = MatchMaking::State;

// A player alone on the server runs frames of the virtual clock.
template <typename Pred>
bool PumpOne(Player& p, Pred done, double realSeconds = 60, double dt = 0.1) {
  return testing::PumpPlayers({&p}, done, realSeconds, dt);
}

class LiveMatchmakingTest : public ::testing::Test {
 protected:
  LiveServer server_;
};

TEST_F(LiveMatchmakingTest, TheRobotGameStartsOnlyWhenEnabledAndNeverForFriends) {
  struct Case {
    const char* what;
    int robotEnabled;
    bool friendSearch;
    bool robotExpected;
  };
  const Case cases[] = {
      {"enabled quick search", 1, false, true},
      {"disabled", 0, false, false},
      {"switch other than 1", 2, false, false},
      {"friend search", 1, true, false},
  };
  int device = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Over a few seeds the 90 % chance shows: a robot game comes, or none ever does.
    int robots = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      Player p(server_, seed, true);
      ASSERT_TRUE(p.client.Register("Robot" + std::to_string(++device)));
      p.client.core->isrobotEnabled = c.robotEnabled;
      MatchMaking& mm = p.session.matchMaking();
      if (c.friendSearch)
        mm.MatchWithFriend("nobodyHere1");
      else
        mm.findPlayers(1, false);
      ASSERT_TRUE(PumpOne(p, [&] { return mm.state != State::kSearching; }));
      if (mm.state == State::kNotFound) {
        EXPECT_EQ(p.client.view.labels[Label::kMatchStatus], "Not Find!");
        ASSERT_TRUE(PumpOne(p, [&] { return p.client.view.Shown(Panel::kMatchRetry); }));
        continue;
      }
      ++robots;
      EXPECT_GE(mm.currtime, 20);
      EXPECT_LE(mm.currtime, 39);
      EXPECT_EQ(mm.currtime, mm.robotSecond);
      ASSERT_TRUE(PumpOne(p, [&] { return p.table() != nullptr; }));
      EXPECT_TRUE(p.client.core->isRobot);
      EXPECT_TRUE(p.client.core->isOnline);
      EXPECT_TRUE(p.table()->IsRobot());
      // The search was taken back from the server, and the robot game plays to its end.
      EXPECT_NE(std::count(p.client.link->sent.begin(), p.client.link->sent.end(),
                           protocol::OPCODES::Cancel_MatchMaking),
                0);
      ASSERT_TRUE(PumpOne(
          p, [&] { return p.table()->IsOver(); }, 120));
      // The other player at seat 1 is the drawn robot name.
      EXPECT_EQ(p.table()->table().state.profiles[1].txtname, p.client.core->anotheename);
      EXPECT_FALSE(p.client.core->anotheename.empty());
      EXPECT_EQ(p.table()->prizeRequests, 1);
    }
    if (c.robotExpected)
      EXPECT_GT(robots, 0);
    else
      EXPECT_EQ(robots, 0);
  }
}

TEST_F(LiveMatchmakingTest, TheBarCountsDownFromTheServersTimeOverSixty) {
  Player p(server_, 1, true);
  ASSERT_TRUE(p.client.Register("Parvaneh"));
  MatchMaking& mm = p.session.matchMaking();
  mm.findPlayers(1, false);
  ASSERT_TRUE(PumpOne(p, [&] { return mm.hasSetting; }));
  mm.MatchTime = 30;
  mm.Retry();
  ASSERT_TRUE(PumpOne(
      p, [&] { return mm.currtime < 30; }, 60, 0.05));
  EXPECT_EQ(mm.currtime, 29);
  EXPECT_FLOAT_EQ(mm.fill, 29.0f / 60.0f);
}

TEST_F(LiveMatchmakingTest, AFriendMatchPairsTheInviterAndTheInvited) {
  Player stranger(server_, 3, true), inviter(server_, 1, true), invited(server_, 2, true);
  ASSERT_TRUE(stranger.client.Register("Stranger"));
  ASSERT_TRUE(inviter.client.Register("Parvaneh"));
  ASSERT_TRUE(invited.client.Register("Dariush"));
  // A quick search waiting on the server is not taken by the friends.
  stranger.session.matchMaking().findPlayers(1, false);
  ASSERT_TRUE(PumpOne(stranger, [&] { return stranger.session.matchMaking().hasSetting; }));
  inviter.session.matchMaking().MatchWithFriend(invited.client.core->myid);
  ASSERT_TRUE(PumpBoth(inviter, invited, [&] { return inviter.session.matchMaking().hasSetting; }));
  invited.session.matchMaking().MatchWithFriend(inviter.client.core->myid);
  ASSERT_TRUE(PumpBoth(inviter, invited, [&] { return inviter.table() && invited.table(); }));
  EXPECT_EQ(inviter.client.core->anotheename, "Dariush");
  EXPECT_EQ(invited.client.core->anotheename, "Parvaneh");
  EXPECT_TRUE(inviter.client.core->isfriendly);
  EXPECT_EQ(stranger.session.matchMaking().state, State::kSearching);
  ASSERT_TRUE(PumpBoth(inviter, invited, [&] { return inviter.Over() && invited.Over(); }));
  EXPECT_EQ(inviter.record->cards, invited.record->cards);
}

TEST_F(LiveMatchmakingTest, ClosingASearchCancelsItAndLeavesTheRoom) {
  Player p(server_, 1, true);
  ASSERT_TRUE(p.client.Register("Parvaneh"));
  MatchMaking& mm = p.session.matchMaking();
  mm.findPlayers(1, false);
  ASSERT_TRUE(PumpOne(p, [&] { return mm.hasSetting; }));
  mm.Close();
  const auto& sent = p.client.link->sent;
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], protocol::OPCODES::Cancel_MatchMaking);
  EXPECT_EQ(sent.back(), protocol::OPCODES::Remove_RT_Session);
  EXPECT_EQ(mm.state, State::kClosed);
  // A room reported after the search ended is not taken.
  protocol::Model_Room late;
  late.roomId = "room";
  p.client.net->OnMatchFind.Raise(late);
  EXPECT_EQ(mm.state, State::kClosed);
}

TEST_F(LiveMatchmakingTest, ARoomThatNeverStartsIsGivenUpAfterThirtyFiveSeconds) {
  Player p(server_, 1, true);
  ASSERT_TRUE(p.client.Register("Parvaneh"));
  MatchMaking& mm = p.session.matchMaking();
  mm.findPlayers(1, false);
  ASSERT_TRUE(PumpOne(p, [&] { return mm.hasSetting; }));
  // The server's room as if another player had joined; no STARTGAME ever comes.
  protocol::Model_Room room;
  room.roomId = "neverStarts";
  room.users = {{"Parvaneh", p.client.core->myid, 0, 0, 0, 0, "neverStarts", true},
                {"Ghost", "ghostUser01", 1, 0, 0, 1, "neverStarts", true}};
  p.client.net->OnMatchFind.Raise(room);
  EXPECT_EQ(mm.state, State::kFound);
  EXPECT_EQ(mm.anotherpeerid, 1);
  ASSERT_TRUE(PumpOne(p, [&] { return mm.state != State::kFound; }));
  EXPECT_EQ(mm.state, State::kNotFound);
  EXPECT_EQ(p.client.view.labels[Label::kMatchStatus], "Opponent Disconnected!");
  EXPECT_GE(p.client.scheduler.time(), 35.0);
  EXPECT_EQ(p.table(), nullptr);
}

}  // namespace
}  // namespace hokm::client
