#include <gtest/gtest.h>

#include "engine/ai/ai.h"
#include "engine/rules/table.h"
#include "platform/runtime/random.h"

namespace hokm {
namespace {

// Plays whole hands between computer players of random difficulties in every variant and checks
// each decision on the way: an index into the hand, and the led suit followed when held.
class LegalPlay : public ::testing::Test {
 protected:
  Random rng{2024};
  Table gm;
  std::array<AI, kSeatCount> ais;

  void NewHand() {
    gm.ShuffelCards(rng);
    gm.ResetPlayRecord();
    gm.fieldCards.clear();
    const int v = rng.Range(0, 7);
    if (v < 4) {
      gm.gameType = GameType::hokm;
      gm.hokm = SuitFromIndex(v);
    } else {
      gm.gameType = v == 4 ? GameType::saras : v == 5 ? GameType::naras : GameType::taknaras;
      gm.hokm = CardType::None;
    }
    for (int s = 0; s < kSeatCount; ++s) gm.SortHand(s);
    for (AI& ai : ais) {
      ai.diff = static_cast<AIDiff>(rng.Range(0, 3));
      ai.hokmlazem = false;
    }
  }

  // Checks a choice for the current seat and plays it.
  void CheckAndPlay(int seat, int index, const char* who) {
    Player& p = gm.players[seat];
    ASSERT_GE(index, 0) << who;
    ASSERT_LT(index, static_cast<int>(p.cards.size())) << who;
    const CardId card = p.cards[index];
    if (!gm.fieldCards.empty() && p.HasCardWithType(gm.LedSuit())) {
      ASSERT_EQ(card.type, gm.LedSuit()) << who << " revoked";
    }
    ASSERT_TRUE(gm.PutInTrick(seat, card));
    gm.RecordPlayedCard();
  }
};

TEST_F(LegalPlay, EveryLevelFollowsSuitInRandomHands) {
  for (int hand = 0; hand < 400; ++hand) {
    NewHand();
    int seat = rng.Range(0, 4);
    for (int trick = 0; trick < kHandSize; ++trick) {
      for (int k = 0; k < kSeatCount; ++k) {
        Player& p = gm.players[seat];
        // Every level and the time-out choice must be legal here, not only the one that plays.
        for (AIDiff d : {AIDiff::Easy, AIDiff::Normal, AIDiff::Hard}) {
          AI probe = ais[seat];
          probe.diff = d;
          const int i = probe.getNextCardToPlaceIndex({gm, seat, rng});
          ASSERT_TRUE(i >= 0 && i < static_cast<int>(p.cards.size()));
          if (!gm.fieldCards.empty() && p.HasCardWithType(gm.LedSuit())) {
            ASSERT_EQ(p.cards[i].type, gm.LedSuit()) << "level " << static_cast<int>(d);
          }
        }
        const int timeout = ais[seat].GetRandomNextCard({gm, seat, rng});
        ASSERT_TRUE(timeout >= 0 && timeout < static_cast<int>(p.cards.size()));
        if (!gm.fieldCards.empty() && p.HasCardWithType(gm.LedSuit())) {
          ASSERT_EQ(p.cards[timeout].type, gm.LedSuit());
        }
        CheckAndPlay(seat, ais[seat].getNextCardToPlaceIndex({gm, seat, rng}), "player");
        if (HasFatalFailure()) return;
        seat = (seat + 1) % kSeatCount;
      }
      seat = gm.fieldCards[gm.findStrongestFieldCard()].seat;
      gm.fieldCards.clear();
    }
  }
}

}  // namespace
}  // namespace hokm
