// Two real clients find each other through a real server and play whole online matches, each
// with its own hub, scheduler, random source and table (no process-wide instance is used), on
// a virtual clock: both tables must agree card for card and on the result.
#include <gtest/gtest.h>

#include "client/online_session.h"
#include "client/tests/live_rig.h"

namespace hokm::client {
namespace {

using testing::LiveClient;
using testing::LiveServer;

// One played card in global seats, as a client's table saw it.
struct Played {
  int seat;
  CardId card;
  friend bool operator==(const Played&, const Played&) = default;
};

// What a table did, in global seats: the cards played, the hands dealt, the hakem of each hand.
class Record : public MatchListener {
 public:
  Record(OnlineTable& table) : table_(table) { table.table().AddStepListener(this); }
  void OnStep(const StepEvent& e) override {
    OnlineFlow& f = *table_.flow();
    if (e.step == MatchStep::kHandDealt) {
      std::array<std::vector<CardId>, kSeatCount> hands;
      for (int s = 0; s < kSeatCount; ++s) hands[f.LocalSeat(s)] = e.table.players[s].cards;
      deals.push_back(hands);
      hakems.push_back(f.LocalSeat(e.table.hokmPlayerNumber));
    }
    if (e.step == MatchStep::kCardPlayed)
      cards.push_back(
          {f.LocalSeat(e.table.fieldCards.back().seat), e.table.fieldCards.back().card});
  }
  std::vector<Played> cards;
  std::vector<std::array<std::vector<CardId>, kSeatCount>> deals;
  std::vector<int> hakems;

 private:
  OnlineTable& table_;
};

struct Player {
  Player(const LiveServer& server, uint64_t seed, bool seat0Computer)
      : client(server),
        rng(seed),
        session(*client.core, *client.net, client.view, client.scheduler, rng, seat0Computer,
                &rng) {
    session.onTableOpened = [this](OnlineTable& t) {
      record = std::make_unique<Record>(t);
      ++tablesOpened;
    };
  }
  void Step(double dt) {
    client.scheduler.Advance(dt);
    client.net->Step(dt);
  }
  OnlineTable* table() { return session.table(); }
  bool Over() { return table() && table()->IsOver(); }

  LiveClient client;
  Random rng;
  OnlineSession session;
  std::unique_ptr<Record> record;
  int tablesOpened = 0;
};

// Runs both clients on a virtual clock (each frame `dt` seconds) until `done` holds or the
// real deadline passes.
template <typename Pred>
bool PumpBoth(Player& a, Player& b, Pred done, double realSeconds = 120, double dt = 0.1) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    a.Step(dt);
    b.Step(dt);
  }
  return true;
}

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
  int ownerLed = 0, joinerLed = 0;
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
    (firstLeads ? ownerLed : joinerLed)++;
    PlayToEnd(first, second);
    ExpectSameMatch(first, second);
    EXPECT_EQ(first.table()->flow()->end, OnlineEnd::kFinished);
    const Table& t = first.table()->table().table;
    Player& winner = t.team1GameScore > t.team2GameScore ? first : second;
    EXPECT_EQ(winner.table()->prizeRequests, 1);
    const auto& sent = winner.client.link->sent;
    ASSERT_TRUE(PumpBoth(p1, p2, [&] {
      return std::count(sent.begin(), sent.end(), protocol::OPCODES::Add_Prize) > match / 2;
    }));
    p1.session.CloseTable();
    p2.session.CloseTable();
    PumpBoth(p1, p2, [] { return true; });
  }
  EXPECT_EQ(p1.tablesOpened, 20);
  EXPECT_EQ(p2.tablesOpened, 20);
  EXPECT_GT(ownerLed + joinerLed, 0);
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
