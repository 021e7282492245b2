// The search for the first hakem as the match runs it: face-up cards go to consecutive seats
// in the order of play, and the seat that receives the first ace is the hakem.
#include <gtest/gtest.h>

#include "engine/tests/flow_table_fixture.h"

namespace hokm::flowtest {
namespace {

TEST(HakemSearchTest, CardsGoRoundTheTableToTheFirstAce) {
  int longSearches = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    PlainPrefs prefs;
    FlowTable t(prefs, seed, ComputerSettings(3, 0, false));
    GameManager& gm = *t.gm;
    bool checked = false;
    t.view.onEvent = [&](TableEvent e, int hakem) {
      if (e != TableEvent::kCrownParticle || checked) return;
      checked = true;
      // The deal has not begun: the search cards still lie where the search put them.
      const auto& deck = gm.table.shuffeledCards;
      size_t aceAt = 0;
      while (deck[aceAt].number != kAce) ++aceAt;
      EXPECT_EQ(gm.table.hokmPlayerNumber, hakem);
      for (size_t i = 0; i <= aceAt; ++i) {
        const int back = static_cast<int>(aceAt - i) % kSeatCount;  // seats before the hakem
        const int seat = (hakem - back + kSeatCount) % kSeatCount;
        const Pose want = gm.layout.firstPlayerPlacePositionForHokm[seat];
        const Pose got = gm.CardAt(deck[i]).pose;
        EXPECT_FLOAT_EQ(got.x, want.x) << "seed " << seed << " card " << i;
        EXPECT_FLOAT_EQ(got.y, want.y) << "seed " << seed << " card " << i;
        EXPECT_TRUE(gm.CardAt(deck[i]).faceUp);
      }
      // Cards after the ace were not shown.
      EXPECT_FALSE(gm.CardAt(deck[aceAt + 1]).faceUp) << "seed " << seed;
      if (aceAt >= 4) ++longSearches;
    };
    t.Start();
    while (!checked && t.Step()) {
    }
    ASSERT_TRUE(checked) << "seed " << seed;
    gm.LeaveTable();
  }
  // Some searches went more than once round the table.
  EXPECT_GT(longSearches, 0);
}

}  // namespace
}  // namespace hokm::flowtest
