// Two online tables joined by an in-memory pipe, each on its own virtual clock: they must play
// the same match card for card, and a value that cannot be ends the match without a crash.
#include <gtest/gtest.h>

#include <deque>

#include "engine/table/online_flow.h"
#include "engine/tests/flow_table_fixture.h"

namespace hokm::flowtest {
namespace {

// Delivers what one side sends to the other's flow on the next pump; `tamper` may change it.
class Pipe : public OnlinePeer {
 public:
  // Read at delivery, not at sending, so Match can set it once both sides exist. A side tested
  // alone leaves it null, which works only while its queue is never run.
  OnlineFlow* to = nullptr;
  // Calls waiting to be made on the other flow, in sending order. The closures copy their
  // arguments, since the sender's values may be gone when they run.
  std::deque<std::function<void()>> pending;
  int iams = 0;
  std::function<int(int)> tamperMe = [](int p) { return p; };

  void SendIAm() override {
    ++iams;
    pending.push_back([this] { to->Receive_IAm(); });
  }
  void SendInitVals(const OnlineInitVals& v) override {
    pending.push_back([this, v] { to->Recevie_Init_Vals(v); });
  }
  void SendHokmInit(int g) override {
    pending.push_back([this, g] { to->Recevie_Hokm_Init(g); });
  }
  void SendReshuffle(const DeckShuffle& s, int g) override {
    pending.push_back([this, s, g] { to->Recevie_Reshuffle(s, g); });
  }
  void SendHokm(int c) override {
    pending.push_back([this, c] { to->Recieve_Hokm(c); });
  }
  void SendMe(int p) override {
    const int sent = tamperMe(p);
    pending.push_back([this, sent] { to->Receive_ME(sent); });
  }
  void SendAi(int p, int) override {
    pending.push_back([this, p] { to->Receive_AI(p); });
  }
};

// A computer plays seat 0, so no test has to drop cards. The match ends on a lead of currdast
// points, here 3, and avatarCount bounds the avatar number a peer may send.
TableSettings OnlineSettings(const std::string& me, const std::string& other) {
  TableSettings s;
  s.isOnline = true;
  s.currdast = 3;
  s.seat0Computer = true;
  s.uname = me;
  s.anotheename = other;
  s.avatarCount = 20;
  return s;
}

// One player's end of the match. The order of the members matters: flow is built from the table's
// manager and the pipe, so both must exist first.
struct Side {
  Side(PlainPrefs& prefs, uint64_t seed, int me, int other, const char* name)
      : table(prefs, seed, OnlineSettings(name, "other")), flow(*table.gm, pipe, me, other) {}
  FlowTable table;
  Pipe pipe;
  OnlineFlow flow;
  std::vector<std::pair<int, int>> cards;  // (global seat, card index)
};

// Two sides wired to each other. Their seeds differ (3 gives 22 for the follower), so equal play
// has to come from the messages and not from equal random numbers. The pipes and listeners point
// into this object, so it must not be moved or copied.
struct Match {
  explicit Match(uint64_t seed) : a(prefsA, seed, 0, 1, "A"), b(prefsB, seed * 7 + 1, 1, 0, "B") {
    a.pipe.to = &b.flow;
    b.pipe.to = &a.flow;
    for (Side* s : {&a, &b}) {
      s->table.view.onEvent = [](TableEvent, int) {};
      listeners.push_back(std::make_unique<Listen>(*s));
      s->table.gm->AddStepListener(listeners.back().get());
    }
  }
  struct Listen : MatchListener {
    explicit Listen(Side& s) : side(s) {}
    // A card just played is the last of fieldCards. Its seat goes through the side's own flow,
    // which puts both lists in one numbering and lets the test compare them directly.
    void OnStep(const StepEvent& e) override {
      if (e.step == MatchStep::kCardPlayed)
        side.cards.push_back({side.flow.LocalSeat(e.table.fieldCards.back().seat),
                              e.table.fieldCards.back().card.Index()});
    }
    Side& side;
  };
  // Both clocks in step, messages delivered between frames, until both ended.
  void Run(double maxSeconds = 3000, const std::function<void()>& eachFrame = nullptr) {
    a.table.Start();
    b.table.Start();
    a.flow.Start();
    b.flow.Start();
    for (double t = 0; t < maxSeconds; t += 0.05) {
      if (a.flow.end != OnlineEnd::kRunning && b.flow.end != OnlineEnd::kRunning) return;
      // The hook runs before delivery: what it clears from a queue is lost, what it leaves there
      // still arrives in this frame.
      if (eachFrame) eachFrame();
      for (Side* s : {&a, &b}) {
        // The batch is taken out first, and what this side sends in its Advance waits for the next
        // frame. As a goes first, anything b sends while handling a's messages still reaches a in
        // the same frame.
        auto pending = std::move(s->pipe.pending);
        s->pipe.pending.clear();
        for (auto& deliver : pending) deliver();
        s->table.scheduler.Advance(0.05);
      }
    }
  }
  PlainPrefs prefsA, prefsB;
  Side a, b;
  std::vector<std::unique_ptr<Listen>> listeners;
};

TEST(OnlineFlowTest, BothTablesPlayTheSameMatchesCardForCard) {
  bool drawFromThree = false;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Match m(seed);
    m.Run();
    ASSERT_EQ(m.a.flow.end, OnlineEnd::kFinished);
    ASSERT_EQ(m.b.flow.end, OnlineEnd::kFinished);
    EXPECT_TRUE(m.a.flow.IsLeader());
    EXPECT_FALSE(m.b.flow.IsLeader());
    EXPECT_EQ(m.a.cards, m.b.cards);
    // A hand takes at least 7 tricks of 4 cards, and a single 3-point hand already gives the lead
    // of 3, so 28 cards is the shortest match.
    EXPECT_GE(m.a.cards.size(), 28u);
    const Table& ta = m.a.table.gm->table;
    const Table& tb = m.b.table.gm->table;
    // The sides' seat numbers differ in the lowest bit: seats 0 and 2 of one are 1 and 3 of the
    // other, so the teams change places.
    EXPECT_EQ(ta.team1GameScore, tb.team2GameScore);
    EXPECT_EQ(ta.team2GameScore, tb.team1GameScore);
    EXPECT_GE(std::abs(ta.team1GameScore - ta.team2GameScore), 3);
    // The follower counts the draw from the same physical seat in its own numbers.
    EXPECT_EQ(m.b.flow.current_online, m.a.flow.current_online ^ 1);
    if (m.a.flow.current_online == 3) drawFromThree = m.b.flow.current_online == 2;
    // Each side's hakem is the other's seen from across the table.
    EXPECT_EQ(m.b.table.gm->table.hokmPlayerNumber, m.a.table.gm->table.hokmPlayerNumber ^ 1);
    // Presence is answered once: a handful of I_AM, not one per half second of the match.
    EXPECT_LT(m.a.pipe.iams + m.b.pipe.iams, 10);
  }
  EXPECT_TRUE(drawFromThree) << "no seed started the draw at seat 3";
}

TEST(OnlineFlowTest, LeavingRightAfterTheLastCardHandsTheOtherNoWin) {
  int behind = 0;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Match m(seed);
    bool told = false;
    m.Run(3000, [&] {
      // Whoever is over first leaves at once, while the other still plays its last trick.
      for (auto [gone, other, peer] : {std::tuple{&m.a, &m.b, 0}, std::tuple{&m.b, &m.a, 1}}) {
        // Only the first side to finish is handled, and once. Its last messages stay queued, so
        // the other can still complete its trick from them.
        if (told || gone->flow.end != OnlineEnd::kFinished) continue;
        told = true;
        if (other->flow.end == OnlineEnd::kRunning) ++behind;
        other->flow.OnPlayerDisconnected(peer);
      }
    });
    EXPECT_EQ(m.a.flow.end, OnlineEnd::kFinished) << seed;
    EXPECT_EQ(m.b.flow.end, OnlineEnd::kFinished) << seed;
    EXPECT_EQ(m.a.table.gm->table.team1GameScore, m.b.table.gm->table.team2GameScore) << seed;
  }
  EXPECT_GT(behind, 0);
}

TEST(OnlineFlowTest, ALeaveMidHandEndsAtTheNextWaitForTheOther) {
  Match m(5);
  bool told = false;
  m.Run(3000, [&] {
    if (!told && m.b.cards.size() >= 5) {
      told = true;
      m.a.pipe.pending.clear();  // the leader is gone: nothing more of it arrives
      m.a.flow.ConnectionLost();
      m.b.flow.OnPlayerDisconnected(0);
    }
  });
  EXPECT_TRUE(told);
  EXPECT_GE(m.b.cards.size(), 5u);
  EXPECT_EQ(m.a.flow.end, OnlineEnd::kConnectionLost);
  EXPECT_EQ(m.b.flow.end, OnlineEnd::kOpponentLeft);
  // The 3 is the currdast of OnlineSettings: the side that stays is given the whole goal, whatever
  // was played.
  EXPECT_EQ(m.b.table.gm->state.gameover.txtscore, "3  -  0");
  EXPECT_TRUE(m.b.table.gm->state.gameover.txtdisconnected);
}

TEST(OnlineFlowTest, AnImpossibleCardPositionEndsTheMatchAsALostConnection) {
  Match m(3);
  // A hand holds at most 13 cards, so 20 can be no position in it.
  m.a.pipe.tamperMe = [](int) { return 20; };
  m.Run();
  EXPECT_EQ(m.b.flow.end, OnlineEnd::kConnectionLost);
  EXPECT_EQ(m.b.flow.divergences, 1);
  EXPECT_TRUE(m.b.table.gm->isGameEnded);
  EXPECT_FALSE(m.b.table.gm->state.gameover.shown);
}

// Each case gives a fresh follower one bad thing: avatar 99 against a count of 20, start seat 4
// where seats are 0 to 3, swap index 52 where a deck ends at 51.
TEST(OnlineFlowTest, ValuesFromThePeerAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::function<void(OnlineFlow&)> send;
  };
  const std::vector<Case> cases = {
      {"avatar",
       [](OnlineFlow& f) {
         f.Recevie_Init_Vals({DeckShuffle(100), 0, "x", "y", 99, 0});
       }},
      {"start seat",
       [](OnlineFlow& f) {
         f.Recevie_Init_Vals({DeckShuffle(100), 4, "x", "y", 0, 0});
       }},
      {"swap off the deck",
       [](OnlineFlow& f) {
         f.Recevie_Init_Vals({DeckShuffle(100, {0, 52}), 0, "x", "y", 0, 0});
       }},
      {"short shuffle",
       [](OnlineFlow& f) {
         f.Recevie_Init_Vals({DeckShuffle(3), 0, "x", "y", 0, 0});
       }},
      {"message out of order", [](OnlineFlow& f) { f.Recieve_Hokm(2); }},
      {"hakem seat", [](OnlineFlow& f) { f.Recevie_Hokm_Init(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlainPrefs prefs;
    Side follower(prefs, 1, 1, 0, "B");
    follower.pipe.to = nullptr;
    follower.table.Start();
    follower.flow.Start();
    follower.flow.Receive_IAm();
    c.send(follower.flow);
    // The bad value may be noticed only when the clock runs, so the flow gets up to 100 * 0.05 = 5
    // seconds.
    for (int i = 0; i < 100 && follower.flow.end == OnlineEnd::kRunning; ++i)
      follower.table.scheduler.Advance(0.05);
    EXPECT_EQ(follower.flow.end, OnlineEnd::kConnectionLost);
    EXPECT_EQ(follower.flow.divergences, 1);
  }
}

TEST(OnlineFlowTest, TheWaitingPanelRunningOutIsADepartureOfTheOther) {
  PlainPrefs prefs;
  Side alone(prefs, 1, 0, 1, "A");
  alone.pipe.to = nullptr;
  alone.table.Start();
  alone.flow.Start();
  EXPECT_TRUE(alone.flow.waiting.shown);
  // At most 400 * 0.05 = 20 seconds. The pipe has no receiver, so its messages are dropped and
  // never delivered.
  for (int i = 0; i < 400 && alone.flow.end == OnlineEnd::kRunning; ++i) {
    alone.pipe.pending.clear();
    alone.table.scheduler.Advance(0.05);
  }
  EXPECT_EQ(alone.flow.end, OnlineEnd::kOpponentLeft);
  EXPECT_EQ(alone.table.gm->state.gameover.txtscore, "3  -  0");
  EXPECT_TRUE(alone.table.gm->state.gameover.win);
  // After the end nothing reaches the table any more.
  alone.flow.OnPlayerDisconnected(0);
  EXPECT_EQ(alone.flow.end, OnlineEnd::kOpponentLeft);
}

}  // namespace
}  // namespace hokm::flowtest
