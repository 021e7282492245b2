#include "engine/ai/expert_player.h"
#include "engine/ai/play_inference.h"

#include <gtest/gtest.h>

#include "engine/rules/table.h"
#include "platform/runtime/random.h"

namespace hokm {
namespace {

// A hand in play: a fresh deal, trump Pik, and `cards` cards played by the Hard level from
// seat 1's lead, through the rules as the table plays them.
Table Played(uint64_t seed, int cards, GameType game = GameType::hokm) {
  Random rng(seed);
  Table t;
  t.ShuffelCards(rng);
  for (int s = 0; s < kSeatCount; ++s) t.SortHand(s);
  t.gameType = game;
  t.hokm = game == GameType::hokm ? CardType::Pik : CardType::None;
  t.hokmPlayerNumber = 1;
  t.currentPlayerNumber = 1;
  t.ResetPlayRecord();
  AI hard;
  hard.diff = AIDiff::Hard;
  for (int k = 0; k < cards; ++k) {
    int seat = t.currentPlayerNumber;
    int index = hard.getNextCardToPlaceIndex({t, seat, rng});
    t.PutInTrickAt(seat, index);
    t.RecordPlayedCard();
    t.currentPlayerNumber = (seat + 1) % kSeatCount;
    if (t.fieldCards.size() == 4) t.ClearTrickTo(TeamOf(t.TakeTrick()));
  }
  return t;
}

// The same table as the seat to move sees it, but two other seats have traded a card of a
// suit both still hold: what the Expert can know is unchanged.
bool TradeHiddenCards(Table& t, int me) {
  for (int a = 0; a < kSeatCount; ++a)
    for (int b = a + 1; b < kSeatCount; ++b) {
      if (a == me || b == me) continue;
      auto& ha = t.players[a].cards;
      auto& hb = t.players[b].cards;
      for (CardId& x : ha)
        for (CardId& y : hb)
          if (x.type == y.type && x.number != y.number) {
            std::swap(x, y);
            t.SortHand(a);
            t.SortHand(b);
            return true;
          }
    }
  return false;
}

class ExpertPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Enough time for every deal, so the choice depends on the seed and the view alone.
    solver::ExpertOptions o;
    o.budgetMs = 60000;
    o.maxSamples = 12;
    o.tableBits = 14;
    ExpertPlayer::Instance().Configure(o);
  }
  void TearDown() override { ExpertPlayer::Instance().Configure({}); }
  int Choose(const Table& t) {
    ExpertPlayer::Instance().Configure(ExpertPlayer::Instance().Options());  // same seed again
    Random rng(3);
    AI expert;
    expert.diff = AIDiff::Expert;
    return expert.getNextCardToPlaceIndex({t, t.currentPlayerNumber, rng});
  }
};

// The Expert is honest: hands it cannot see may change however they like (within what the
// table has shown), and its view and its card stay the same.
TEST_F(ExpertPlayerTest, TheHiddenHandsDoNotChangeItsCard) {
  int compared = 0;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    const GameType game = seed % 3 == 0 ? GameType::naras : GameType::hokm;
    Table t = Played(seed, 9 + 4 * static_cast<int>(seed % 3), game);
    int me = t.currentPlayerNumber;
    Table other = t;
    if (!TradeHiddenCards(other, me)) continue;
    solver::SeatView a = SeatViewOf(t, me), b = SeatViewOf(other, me);
    ASSERT_EQ(solver::CheckView(a), "");
    EXPECT_EQ(a.ownHand, b.ownHand);
    EXPECT_EQ(a.played, b.played);
    int ia = Choose(t), ib = Choose(other);
    ASSERT_GE(ia, 0);
    const CardId card = t.players[me].cards[ia];
    EXPECT_EQ(card, other.players[me].cards[ib]) << "seed " << seed;
    EXPECT_TRUE(t.CanPlaceCard(me, card));
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

// What the table shows becomes the view: the trick, both piles, the voids and the counts.
TEST_F(ExpertPlayerTest, SeesTheTrickThePilesAndTheVoids) {
  Table t = Played(11, 18);
  int me = t.currentPlayerNumber;
  solver::SeatView v = SeatViewOf(t, me);
  ASSERT_EQ(solver::CheckView(v), "");
  EXPECT_EQ(v.trickSize, 2);
  EXPECT_EQ(v.leader, t.fieldCards[0].seat);
  EXPECT_EQ(v.trick[1], t.fieldCards[1].card.Index());
  EXPECT_EQ(solver::Count(v.played), 18);
  EXPECT_EQ(v.tricks[0] + v.tricks[1], 4);
  EXPECT_EQ(v.trump, SuitIndex(CardType::Pik));
  for (int s = 0; s < kSeatCount; ++s)
    for (int suit = 0; suit < kSuitCount; ++suit)
      EXPECT_EQ((v.voids[s] >> suit & 1) != 0, t.players[s].nadare[suit]);
}

// The history replays to the same plays from the true hands (the opponents were Hard), so
// the true deal weighs 1; moving cards between hidden hands makes some plays unlike the Hard
// level's, and those deals weigh less.
TEST(PlayInferenceTest, TheTrueDealExplainsThePlaysBest) {
  int lighter = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Table t = Played(seed, 10 + static_cast<int>(seed % 4) * 5);
    const int me = t.currentPlayerNumber;
    PlayInference inference(t, me);
    ASSERT_TRUE(inference.Usable()) << "seed " << seed;
    solver::Mask hands[kSeatCount] = {};
    for (int s = 0; s < kSeatCount; ++s)
      for (CardId c : t.players[s].cards) hands[s] |= solver::Bit(c.Index());
    EXPECT_EQ(inference.Weight(hands), 1.0) << "seed " << seed;
    Table other = t;
    if (!TradeHiddenCards(other, me)) continue;
    solver::Mask traded[kSeatCount] = {};
    for (int s = 0; s < kSeatCount; ++s)
      for (CardId c : other.players[s].cards) traded[s] |= solver::Bit(c.Index());
    const double w = inference.Weight(traded);
    EXPECT_LE(w, 1.0);
    lighter += w < 1.0;
  }
  EXPECT_GE(lighter, 2);
}

}  // namespace
}  // namespace hokm
