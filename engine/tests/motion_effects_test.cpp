/*
 * Checks three effects around the table: the camera shake for a played trump, the trump countdown
 * and a pulsing scale. The shake rule is a plain question about the table's trump and current
 * trick, so its cases set those fields directly and play no game. The countdown runs on a
 * scheduler advanced by hand, while the pulse is stepped by passing it time slices.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/motion/boom_boom.h"
#include "engine/motion/shake_rule.h"
#include "engine/rules/card_notation.h"
#include "engine/table/game_manager.h"
#include "engine/table/hokm_timer.h"
#include "platform/runtime/scheduler.h"

namespace hokm {
namespace {

TEST(ShakeRule, TrumpLedOrFirstTopTrumpOnPlainLead) {
  struct Row {
    const char* trump;
    std::vector<const char*> trick;  // the last card is the one played
    bool shake;
  };
  // Order matters as much as rank: 2S after 9S stays quiet, but 9S after 2S shakes because it
  // becomes the top trump. When trumps are led only the lead itself shakes, so even AS over 5S
  // does not.
  const Row rows[] = {
      {"S", {"5S"}, true},               // a trump led
      {"S", {"AH", "2S"}, true},         // first trump on a plain lead
      {"S", {"AH", "9S", "2S"}, false},  // a higher trump is already in
      {"S", {"AH", "2S", "9S"}, true},   // overruff
      {"S", {"5S", "2S"}, false},        // trump follows a trump lead
      {"S", {"5S", "AS"}, false},
      {"S", {"5H", "AH"}, false},  // not a trump
      {"none", {"5H"}, false},     // no trump in this hand
  };
  Random rng{1};
  GameManager gm{rng};
  for (const Row& r : rows) {
    gm.table.hokm = *ParseSuit(r.trump);
    // A hand without trump is played as the saras type, so the game type has to change together
    // with the suit.
    gm.table.gameType = gm.table.hokm == CardType::None ? GameType::saras : GameType::hokm;
    gm.table.fieldCards.clear();
    for (const char* name : r.trick) {
      const CardId id = *ParseCard(name);
      // Seats are numbered in playing order from 0, the size of the trick before each card is
      // added.
      gm.table.fieldCards.push_back({id, static_cast<int>(gm.table.fieldCards.size())});
    }
    EXPECT_EQ(ShouldShakeCamera(gm.table), r.shake) << r.trick.back();
  }
}

TEST(HokmTimerTest, CountsRealSecondsAndNamesARandomSuit) {
  std::set<int> named;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Scheduler sched;
    // With a time scale of 0 the scaled clock stands still, so a countdown waiting on it would
    // never end.
    sched.SetTimeScale(0);  // a frozen table does not stop the countdown
    Random rng{seed};
    std::vector<int> calls;
    HokmTimer timer(sched, rng, [&](int c) { calls.push_back(c); });
    timer.Start(false, 3);
    EXPECT_EQ(timer.txttimer, "3");
    EXPECT_FLOAT_EQ(timer.imgprogress, 1);
    sched.Advance(1.0);
    EXPECT_EQ(timer.txttimer, "2");
    EXPECT_NEAR(timer.imgprogress, 2.0f / 3, 1e-6);
    sched.RunUntilIdle();
    EXPECT_NEAR(sched.realtime(), 3.0, 1e-9);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0], 0);
    EXPECT_LT(calls[0], kSuitCount);
    EXPECT_FALSE(timer.IsRunning());
    named.insert(calls[0]);
  }
  EXPECT_EQ(named.size(), 4u);
}

TEST(HokmTimerTest, StopHidesThePanelAndOfflineHidesTheTimer) {
  Scheduler sched;
  Random rng{1};
  int calls = 0;
  HokmTimer timer(sched, rng, [&](int) { ++calls; });
  timer.hokmPanel = true;
  timer.StartTimer(true, 5);
  sched.Advance(1.0);
  timer.StartTimer(false, 5);
  sched.RunUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(timer.hokmPanel);
  timer.StartTimer(true, 2);  // a fresh countdown from the new total
  EXPECT_EQ(timer.txttimer, "2");
  sched.RunUntilIdle();
  // Exactly one call: the countdown stopped earlier adds nothing to the restarted one.
  EXPECT_EQ(calls, 1);

  HokmTimer offline(sched, rng, [&](int) { ++calls; });
  offline.Start(true, 5);
  EXPECT_FALSE(offline.shown);
  EXPECT_FALSE(offline.IsRunning());
}

TEST(BoomBoomTest, PulsesBetweenLimitAndOne) {
  BoomBoom pulse;
  pulse.speed = 1;
  pulse.limit = 0.5f;
  pulse.Start(1);
  float low = 1, high = 0;
  bool grewBack = false;
  for (int i = 0; i < 300; ++i) {
    pulse.Update(0.01);
    low = std::min(low, pulse.scale);
    high = std::max(high, pulse.scale);
    // The pulse also begins near full size, so a high scale counts as regrowth only from the 62nd
    // update, 0.62 s in.
    if (i > 60 && pulse.scale > 0.99f) grewBack = true;
  }
  // The lowest scale must equal the limit, so a step that overshoots it would fail here.
  EXPECT_FLOAT_EQ(low, 0.5f);
  EXPECT_LE(high, 1.0f);
  EXPECT_TRUE(grewBack);
}

}  // namespace
}  // namespace hokm
