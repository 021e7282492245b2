// Two real clients find each other through a real server and play whole online matches, each
// with its own hub, scheduler, random source and table (no process-wide instance is used), on
// a virtual clock: both tables must agree card for card and on the result.
#include <gtest/gtest.h>

#include "client/tests/online_rig.h"

namespace hokm::client {
namespace {

using testing::LiveServer;
using testing::Player;
using testing::PumpBoth;

class LiveOnlineTest : public ::testing::Test {
 protected:
  void SignIn(Player& p, const std::string& name) { ASSERT_TRUE(p.client.Register(name)); }
  // `first` searches first (and so owns the room, peer id 0).
  void Find(Player& first, Player& second, int code = 1) {
    first.session.matchMaking().findPlayers(code, false);
    ASSERT_TRUE(PumpBoth(first, second, [&] { return first.session.matchMaking().hasSetting; }));
    second.session.matchMaking().findPlayers(code, false);
    ASSERT_TRUE(PumpBoth(first, second, [&] { return first.table() && second.table(); }))
        << "no match started";
  }
  void PlayToEnd(Player& a, Player& b) {
    ASSERT_TRUE(PumpBoth(a, b, [&] { return a.Over() && b.Over(); }))
        << "match not over: " << a.record->cards.size() << " / " << b.record->cards.size();
  }
  static void ExpectSameMatch(Player& a, Player& b) {
    EXPECT_EQ(a.record->cards, b.record->cards);
    EXPECT_EQ(a.record->deals, b.record->deals);
    EXPECT_EQ(a.record->hakems, b.record->hakems);
    const Table& ta = a.table()->table().table;
    const Table& tb = b.table()->table().table;
    // Each shows the score from its own side.
    EXPECT_EQ(ta.team1GameScore, tb.team2GameScore);
    EXPECT_EQ(ta.team2GameScore, tb.team1GameScore);
    EXPECT_EQ(a.table()->flow()->divergences, 0);
    EXPECT_EQ(b.table()->flow()->divergences, 0);
  }
  LiveServer server_;
};

TEST_F(LiveOnlineTest, TwentySeededMatchesStayInStepAndTheWinnerAsksForItsPrize) {
  Player p1(server_, 11, true), p2(server_, 22, true);
  SignIn(p1, "Parvaneh");
  SignIn(p2, "Dariush");
  // A league-1 match to a lead of 2 points with a prize of 30 (the hub's copy of the settings).
  int prizeAnswers[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    Player& p = i == 0 ? p1 : p2;
    p.client.core->leaguedast[0] = 2;
    p.client.core->leagueprize[0] = 30;
    p.client.net->OnSendPrize.Add([&prizeAnswers, i](const protocol::CallbackReturn& r) {
      if (r.Sucsess) ++prizeAnswers[i];
    });
  }
  int p1Led = 0, p2Led = 0, longMatches = 0;
  for (int match = 0; match < 20; ++match) {
    SCOPED_TRACE(match);
    // The join order alternates; the leader is always the smaller peer id.
    Player& first = match % 2 == 0 ? p1 : p2;
    Player& second = match % 2 == 0 ? p2 : p1;
    Find(first, second);
    ASSERT_NE(first.client.core->mypeerid, second.client.core->mypeerid);
    const bool firstLeads = first.client.core->mypeerid < second.client.core->mypeerid;
    EXPECT_EQ(first.table()->flow()->IsLeader(), firstLeads);
    EXPECT_EQ(second.table()->flow()->IsLeader(), !firstLeads);
    ((firstLeads ? &first : &second) == &p1 ? p1Led : p2Led)++;
    const int answersBefore[2] = {prizeAnswers[0], prizeAnswers[1]};
    // The entry fee was paid before the table opened.
    const int coinsBefore[2] = {p1.client.core->coincount, p2.client.core->coincount};
    PlayToEnd(first, second);
    ExpectSameMatch(first, second);
    EXPECT_EQ(first.table()->flow()->end, OnlineEnd::kFinished);
    const Table& t = first.table()->table().table;
    Player& winner = t.team1GameScore > t.team2GameScore ? first : second;
    if (first.record->deals.size() > 1) ++longMatches;
    EXPECT_EQ(winner.table()->table().state.gameover.txtcoinprize, "+30");
    EXPECT_EQ(winner.table()->prizeRequests, 1);
    // Both ask (the loser for 0 coins); the winner's request reaches the server and comes back.
    const int winnerIndex = &winner == &p1 ? 0 : 1;
    ASSERT_TRUE(
        PumpBoth(p1, p2, [&] { return prizeAnswers[winnerIndex] > answersBefore[winnerIndex]; }));
    EXPECT_EQ(winner.client.core->coincount, coinsBefore[winnerIndex] + 30);
    p1.session.CloseTable();
    p2.session.CloseTable();
    PumpBoth(p1, p2, [] { return true; });
  }
  EXPECT_EQ(p1.tablesOpened, 20);
  EXPECT_EQ(p2.tablesOpened, 20);
  // Each client led some matches and followed in others.
  EXPECT_GT(p1Led, 0);
  EXPECT_GT(p2Led, 0);
  EXPECT_GT(longMatches, 0);
}

TEST_F(LiveOnlineTest, SeatZeroPlayedOnTimeOutEndsTheSameOnBothSides) {
  Player p1(server_, 5, false), p2(server_, 6, false);
  SignIn(p1, "Parvaneh");
  SignIn(p2, "Dariush");
  Find(p2, p1);
  PlayToEnd(p1, p2);
  ExpectSameMatch(p1, p2);
  EXPECT_EQ(p1.record->cards.size() % 4, 0u);
  EXPECT_GE(p1.record->cards.size(), 28u);
}

TEST_F(LiveOnlineTest, ADepartureMidHandIsAThreeNilWinForTheOther) {
  Player p1(server_, 7, true), p2(server_, 8, true);
  SignIn(p1, "Parvaneh");
  SignIn(p2, "Dariush");
  Find(p1, p2);
  ASSERT_TRUE(PumpBoth(p1, p2, [&] { return p1.record->cards.size() >= 6; }));
  p2.session.CloseTable();
  ASSERT_TRUE(PumpBoth(p1, p2, [&] { return p1.Over(); }));
  GameManager& gm = p1.table()->table();
  EXPECT_EQ(p1.table()->flow()->end, OnlineEnd::kOpponentLeft);
  EXPECT_EQ(gm.state.gameover.txtscore, "3  -  0");
  EXPECT_TRUE(gm.state.gameover.win);
  EXPECT_TRUE(gm.state.gameover.txtdisconnected);
  EXPECT_EQ(p1.client.view.LastMessage(), "Opponent Disconnected!");
  EXPECT_EQ(p1.table()->prizeRequests, 1);
}

TEST_F(LiveOnlineTest, ALostConnectionEndsARunningMatchForBoth) {
  Player p1(server_, 12, true), p2(server_, 13, true);
  SignIn(p1, "Parvaneh");
  SignIn(p2, "Dariush");
  Find(p1, p2);
  ASSERT_TRUE(PumpBoth(p1, p2, [&] { return p1.record->cards.size() >= 4; }));
  server_.Kill();
  ASSERT_TRUE(PumpBoth(p1, p2, [&] { return p1.Over() && p2.Over(); }));
  for (Player* p : {&p1, &p2}) {
    EXPECT_EQ(p->table()->flow()->end, OnlineEnd::kConnectionLost);
    EXPECT_EQ(p->client.view.LastMessage(), "Connection Lost!");
    EXPECT_EQ(p->table()->prizeRequests, 0);
    EXPECT_FALSE(p->table()->table().state.gameover.shown);
  }
}

TEST_F(LiveOnlineTest, ASecondStartGameStartsNoSecondMatch) {
  Player p1(server_, 9, true), p2(server_, 10, true);
  SignIn(p1, "Parvaneh");
  SignIn(p2, "Dariush");
  Find(p1, p2);
  protocol::PacketRT again;
  again.OpCodes = protocol::OPCODE::STARTGAME;
  again.roomId = p1.session.matchMaking().tempRTSessionInfo.roomId;
  p1.client.core->ReciveRTPacket(again);
  PumpBoth(p1, p2, [&] { return p1.record->cards.size() >= 4; });
  EXPECT_EQ(p1.tablesOpened, 1);
  EXPECT_EQ(p2.tablesOpened, 1);
}

}  // namespace
}  // namespace hokm::client
