// A seat driven from outside the table, as the online table drives its remote peer: the
// table asks the driver for trump and for each card and waits; the driver answers later
// through the table's own operations.
#include <gtest/gtest.h>

#include "engine/tests/flow_table_fixture.h"

namespace hokm::flowtest {
namespace {

// Answers a moment later: trump diamonds, the first card of the hand that follows suit.
class LateSeat : public SeatDriver {
 public:
  int trumps = 0, turns = 0;
  Routine ChooseTrump(GameManager& table, int seat) override {
    ++trumps;
    co_await WaitForSeconds{1.0};
    co_await table.SelectHokm(2, false);
  }
  void TakeTurn(GameManager& table, int seat) override {
    ++turns;
    table.isOurTurn = false;
    table.scheduler->Start(Answer(table, seat), table.owner);
  }

 private:
  static Routine Answer(GameManager& table, int seat) {
    co_await WaitForSeconds{0.7};
    for (CardId c : table.table.players[seat].cards)
      if (table.table.CanPlaceCard(seat, c)) {
        co_await table.PlaceCard(seat, c, false);
        co_return;
      }
  }
};

TEST(SeatDriverTest, AnOutsideSeatPlaysWholeMatches) {
  int trumps = 0;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    PlainPrefs prefs;
    FlowTable t(prefs, seed, ComputerSettings(3, 1, false));
    auto driver = std::make_unique<LateSeat>();
    LateSeat& seat1 = *driver;
    t.gm->SetSeatDriver(1, std::move(driver));
    EXPECT_FALSE(t.gm->IsComputerSeat(1));
    int seat1Cards = 0;
    bool diamondsWhenSeat1Named = true;
    t.view.onEvent = [&](TableEvent e, int arg) {
      if (e == TableEvent::kTrumpImage && arg >= 0 && t.gm->table.hokmPlayerNumber == 1)
        diamondsWhenSeat1Named = diamondsWhenSeat1Named && arg == 2;
    };
    t.Start();
    while (t.Step()) {
      const auto& trick = t.gm->table.fieldCards;
      ASSERT_TRUE(AllCardsOnce(*t.gm) || !t.gm->isGameStarted) << seed;
      if (!trick.empty() && trick.back().seat == 1) ++seat1Cards;
    }
    EXPECT_TRUE(t.gm->isGameEnded) << seed;
    EXPECT_GT(seat1.turns, 7) << seed;
    EXPECT_GT(seat1Cards, 0) << seed;
    EXPECT_TRUE(diamondsWhenSeat1Named) << seed;
    trumps += seat1.trumps;
  }
  EXPECT_GT(trumps, 0);
}

}  // namespace
}  // namespace hokm::flowtest
