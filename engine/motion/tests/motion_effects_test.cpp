#include <gtest/gtest.h>

#include <vector>

#include "engine/motion/boom_boom.h"
#include "engine/motion/shake_rule.h"
#include "engine/rules/card_notation.h"

namespace hokm {
namespace {

TEST(ShakeRule, TrumpLedOrFirstTopTrumpOnPlainLead) {
  struct Row {
    const char* trump;
    std::vector<const char*> trick;  // the last card is the one played
    bool shake;
  };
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
  Table table;
  for (const Row& r : rows) {
    table.hokm = *ParseSuit(r.trump);
    table.gameType = table.hokm == CardType::None ? GameType::saras : GameType::hokm;
    table.fieldCards.clear();
    for (const char* name : r.trick) {
      const CardId id = *ParseCard(name);
      table.fieldCards.push_back({id, static_cast<int>(table.fieldCards.size())});
    }
    EXPECT_EQ(ShouldShakeCamera(table), r.shake) << r.trick.back();
  }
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
    if (i > 60 && pulse.scale > 0.99f) grewBack = true;
  }
  EXPECT_FLOAT_EQ(low, 0.5f);
  EXPECT_LE(high, 1.0f);
  EXPECT_TRUE(grewBack);
}

}  // namespace
}  // namespace hokm
