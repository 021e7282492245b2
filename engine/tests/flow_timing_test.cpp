#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tests/flow_table_fixture.h"

namespace hokm {
namespace {
using flowtest::FlowTable;

enum class Mark { kShuffle, kShove, kPlace, kHokm, kCrown, kPoints, kBanner, kOver };

// Every sound and table event the flow paces, stamped with the virtual clock.
struct Timeline : TableView {
  struct Entry {
    Mark mark;
    double at;
    int arg;
  };
  const Scheduler* clock = nullptr;
  std::vector<Entry> marks;
  std::vector<double> bannerHidden;

  void Add(Mark m, int arg = 0) { marks.push_back({m, clock->time(), arg}); }
  void PlayShoveSound() override { Add(Mark::kShove); }
  void PlayPlaceSound() override { Add(Mark::kPlace); }
  void PlayHokmSound() override { Add(Mark::kHokm); }
  void StartShuffleSound() override { Add(Mark::kShuffle); }
  void OnTableEvent(TableEvent e, int arg) override {
    if (e == TableEvent::kCrownParticle) Add(Mark::kCrown, arg);
    if (e == TableEvent::kHeaderParticle) Add(Mark::kPoints, arg);
    if (e == TableEvent::kBanner && arg) Add(Mark::kBanner);
    if (e == TableEvent::kBanner && !arg) bannerHidden.push_back(clock->time());
    if (e == TableEvent::kGameover) Add(Mark::kOver);
  }
};

constexpr double kEps = 1e-6;

// Reads the timeline of one whole match of computer players and checks every pause of the
// flow against the clock: the hakem search, the 5 + 4 + 4 deal around the trump, the turns,
// the tricks, the end of each hand and of the match.
class TimedMatch {
 public:
  TimedMatch(uint64_t seed, TableSettings settings) : seed_(seed) {
    settings.seat0Computer = true;
    robot_ = settings.isRobot;
    s_ = settings.isRobot ? 0.55 : settings.isFast ? 0.3 : 0.55;
    t_ = std::make_unique<FlowTable>(prefs_, seed, settings);
    line_.clock = &t_->scheduler;
    t_->gm->view = &line_;
    t_->Start();
    t_->Finish();
  }

  void Check() {
    ASSERT_TRUE(t_->gm->isGameEnded) << seed_;
    EXPECT_NEAR(Next(Mark::kShuffle).at, 0.1, kEps) << seed_;  // after the profiles reset
    double at = 1.1;                                           // 1 s after the shuffle
    // The hakem search: each face-up card travels, turns and rests: s * (0.2 + 0.2 + 0.1).
    int searched = 0;
    while (Peek() == Mark::kShove) {
      EXPECT_NEAR(Next(Mark::kShove).at, at, kEps) << seed_ << " search card " << searched;
      at += s_ * 0.5;
      ++searched;
    }
    EXPECT_GE(searched, 1);
    EXPECT_LE(searched, 49);
    for (int hand = 0;; ++hand) {
      const Timeline::Entry crown = Next(Mark::kCrown);
      EXPECT_NEAR(crown.at, at, kEps) << seed_ << " hand " << hand;
      at = Deal(crown.at, crown.arg);
      const Timeline::Entry points = Play(at);
      if (Peek() == Mark::kOver) {
        EXPECT_NEAR(Next(Mark::kOver).at, points.at + 2.0, kEps) << seed_;
        break;
      }
      // Not the last hand: the banner 2 s after the last trick, the next deal 1.5 s later.
      const double banner = Next(Mark::kBanner).at;
      EXPECT_NEAR(banner, points.at + 2.0, kEps) << seed_ << " hand " << hand;
      at = banner + 1.5;
      banners_.push_back(banner);
    }
    EXPECT_EQ(index_, line_.marks.size());
    ASSERT_EQ(line_.bannerHidden.size(), banners_.size());
    for (size_t k = 0; k < banners_.size(); ++k)
      EXPECT_NEAR(line_.bannerHidden[k], banners_[k] + 2.0, kEps);
  }

  int RobotDelays(int seconds) const { return seconds == 1 ? delays1_ : delays2_; }

 private:
  Mark Peek() const { return index_ < line_.marks.size() ? line_.marks[index_].mark : Mark::kOver; }
  Timeline::Entry Next(Mark m) {
    EXPECT_LT(index_, line_.marks.size()) << seed_;
    if (index_ >= line_.marks.size()) return {m, 0, 0};
    EXPECT_EQ(static_cast<int>(line_.marks[index_].mark), static_cast<int>(m))
        << seed_ << " mark " << index_;
    return line_.marks[index_++];
  }
  // The next mark that is not a shove sound (cards landing and tricks gathering play one).
  Timeline::Entry NextPaced() {
    while (Peek() == Mark::kShove) ++index_;
    return Next(Peek());
  }

  // 13 cards a seat from the hakem on, one at a time, the trump named after five; seat 0's
  // cards also turn face up. Returns when the last card has arrived.
  double Deal(double at, int hakem) {
    const int rounds[4] = {0, 5, 9, 13};
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 4; ++k) {
        const int seat = (hakem + k) % 4;
        for (int c = rounds[r]; c < rounds[r + 1]; ++c) {
          EXPECT_NEAR(Next(Mark::kShove).at, at, kEps)
              << seed_ << " seat " << seat << " card " << c;
          at += seat == 0 ? 2 * s_ * 0.2 : s_ * 0.2;
        }
      }
      if (r == 0) {
        // The computer hakem's choice: the picture travels 0.2 s, then a pause of 0.2 s.
        EXPECT_NEAR(Next(Mark::kHokm).at, at, kEps) << seed_;
        at += 0.2 + 0.2;
      }
    }
    return at;
  }

  // One card: given the turn at `turn`, it is thought about (robot games), held back 1 or 2 s
  // (robot games), travels and turns face up. Returns when it has reached the trick.
  double Card(double turn, const Timeline::Entry& place) {
    const double landed = turn + (robot_ ? 0.5 : 0) + 2 * s_ * 0.2;
    const double delay = place.at - landed;
    if (!robot_) {
      EXPECT_NEAR(delay, 0, kEps) << seed_;
    } else if (std::abs(delay - 1) < kEps) {
      ++delays1_;
    } else if (std::abs(delay - 2) < kEps) {
      ++delays2_;
    } else {
      ADD_FAILURE() << seed_ << " robot delay " << delay;
    }
    return place.at;
  }

  // The tricks of one hand from the first lead at `turn`; returns the scoring mark.
  Timeline::Entry Play(double turn) {
    for (int trick = 0; trick < 13; ++trick) {
      for (int card = 0; card < 4; ++card) {
        const double placed = Card(turn, NextPaced());
        turn = placed + 0.5;  // the pause before the turn passes
      }
      turn += 3 * s_ * 0.5;  // gathering, turning, and the travel to the pile
      Timeline::Entry e = NextPaced();
      if (e.mark == Mark::kPoints) {
        EXPECT_NEAR(e.at, turn, kEps) << seed_;
        EXPECT_GE(trick, 6);
        return e;
      }
      --index_;  // the next trick's lead
    }
    ADD_FAILURE() << seed_ << " hand without end";
    return {Mark::kPoints, 0, 0};
  }

  uint64_t seed_;
  bool robot_ = false;
  double s_ = 0.55;
  PlainPrefs prefs_;
  Timeline line_;
  std::unique_ptr<FlowTable> t_;
  size_t index_ = 0;
  std::vector<double> banners_;
  int delays1_ = 0, delays2_ = 0;
};

TEST(FlowTimingTest, OfflineMatchesKeepEveryPauseAtBothSpeeds) {
  for (bool fast : {false, true}) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      TableSettings s;
      s.dastCount = 5;
      s.isFast = fast;
      s.isGameWithSaras = seed == 2;
      TimedMatch m(seed, s);
      m.Check();
    }
  }
}

// Robot games keep the normal speed whatever the player chose, think 0.5 s and hold each card
// back a whole 1 or 2 s.
TEST(FlowTimingTest, RobotGamesThinkAndHoldEachCardBack) {
  int ones = 0, twos = 0;
  for (uint64_t seed = 1; seed <= 2; ++seed) {
    TableSettings s;
    s.isOnline = s.isRobot = true;
    s.isFast = true;
    s.currdast = 2;
    TimedMatch m(seed, s);
    m.Check();
    ones += m.RobotDelays(1);
    twos += m.RobotDelays(2);
  }
  EXPECT_GT(ones, 0);
  EXPECT_GT(twos, 0);
}

// Seat 0 offline: the trump panel is polled every 0.2 s from 0.2 s after it opens; a card of
// seat 0 sounds on its drop, settles 0.2 s and rests 0.5 s before the next seat plays.
TEST(FlowTimingTest, SeatZeroTrumpPollAndCardSettling) {
  const double speed = 0.55;
  int panels = 0, drops = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    PlainPrefs prefs;
    TableSettings s;
    s.dastCount = 3;
    FlowTable t(prefs, seed, s);
    Timeline line;
    line.clock = &t.scheduler;
    GameManager& gm = *t.gm;
    gm.view = &line;
    t.Start();
    while (!gm.isGameEnded && t.Step()) {
      if (gm.state.hokmPanel) {
        const double opened = t.scheduler.time();
        const double tap = opened + 0.35;  // between two polls
        while (auto d = t.scheduler.NextWakeupDelay()) {
          if (t.scheduler.time() + *d > tap) break;
          t.scheduler.Advance(*d);
        }
        t.scheduler.Advance(tap - t.scheduler.time());
        gm.HokmButton(2);
        const size_t from = line.marks.size();
        while (line.marks.size() == from || line.marks.back().mark != Mark::kShove) t.Step();
        EXPECT_NEAR(line.marks.back().at, opened + 0.4, kEps) << seed;  // the poll after the tap
        ++panels;
      } else if (gm.CanPlay()) {
        Card* card = nullptr;
        for (CardId c : gm.table.players[0].cards)
          if (gm.CanPlaceCard(gm.CardAt(c))) card = &gm.CardAt(c);
        const double dropped = t.scheduler.time();
        const size_t from = line.marks.size();
        gm.DropCard(*card);
        ASSERT_GT(line.marks.size(), from);
        EXPECT_EQ(line.marks[from].mark, Mark::kPlace);
        EXPECT_NEAR(line.marks[from].at, dropped, kEps);
        if (gm.table.fieldCards.size() == 4) continue;
        while (line.marks.back().mark != Mark::kPlace || line.marks.size() == from + 1) t.Step();
        EXPECT_NEAR(line.marks.back().at, dropped + 0.2 + 0.5 + 2 * speed * 0.2, kEps) << seed;
        ++drops;
      }
    }
    EXPECT_TRUE(gm.isGameEnded) << seed;
  }
  EXPECT_GT(panels, 0);
  EXPECT_GT(drops, 0);
}

// Robot games time every turn, the first lead of a hand included, and only the seat on turn;
// after a trick its winner starts with the full time.
TEST(FlowTimingTest, RobotTurnTimersRunForTheSeatOnTurn) {
  PlainPrefs prefs;
  TableSettings s;
  s.isOnline = s.isRobot = true;
  s.seat0Computer = true;
  s.currdast = 2;
  s.roundforsat = 10;
  FlowTable t(prefs, 5, s);
  GameManager& gm = *t.gm;
  t.Start();
  bool wasStarted = false;
  size_t lastTrick = 0;
  int firstLeads = 0, trickLeads = 0;
  while (!gm.isGameEnded && t.Step()) {
    int running = 0;
    for (const ProfileState& p : gm.state.profiles) running += p.timerRunning;
    const ProfileState& current = gm.state.profiles[gm.table.currentPlayerNumber];
    if (running > 0) {
      EXPECT_EQ(running, 1);
      EXPECT_TRUE(current.timerRunning);
    }
    const bool started = gm.isGameStarted && !gm.isGameFinished;
    const bool leadGiven = gm.table.fieldCards.empty() && !gm.gameLock && started;
    if (leadGiven && (!wasStarted || lastTrick == 4)) {
      EXPECT_TRUE(current.timerRunning);
      EXPECT_EQ(current.timerRemaining, 10);
      (wasStarted ? trickLeads : firstLeads)++;
    }
    wasStarted = started;
    lastTrick = gm.table.fieldCards.size();
  }
  EXPECT_TRUE(gm.isGameEnded);
  EXPECT_GT(firstLeads, 0);
  EXPECT_GT(trickLeads, 0);
}

}  // namespace
}  // namespace hokm
