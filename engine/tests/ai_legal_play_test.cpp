#include <gtest/gtest.h>

#include "engine/game_manager.h"

namespace hokm {
namespace {

// Plays whole hands between computer players of random difficulties in every variant and checks
// each decision on the way: an index into the hand, and the led suit followed when held.
class LegalPlay : public ::testing::Test {
 protected:
  Random rng{2024};
  GameManager gm{rng};

  void NewHand() {
    gm.ShuffelCards();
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
    gm.SortHandCards();
    for (Player& p : gm.players) {
      p.ai.diff = static_cast<AIDiff>(rng.Range(0, 3));
      p.ai.hokmlazem = false;
    }
  }

  // Checks a choice for the current seat and plays it.
  void CheckAndPlay(int seat, int index, const char* who) {
    Player& p = gm.players[seat];
    ASSERT_GE(index, 0) << who;
    ASSERT_LT(index, static_cast<int>(p.cards.size())) << who;
    Card* card = p.cards[index];
    if (!gm.fieldCards.empty() && p.HasCardWithType(gm.LedSuit())) {
      ASSERT_EQ(card->type, gm.LedSuit()) << who << " revoked";
    }
    p.cards.erase(p.cards.begin() + index);
    card->isActive = false;
    gm.fieldCards.push_back(card);
    gm.RecordPlayedCard(*card);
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
          AI probe = p.ai;
          probe.diff = d;
          const int i = probe.getNextCardToPlaceIndex();
          ASSERT_TRUE(i >= 0 && i < static_cast<int>(p.cards.size()));
          if (!gm.fieldCards.empty() && p.HasCardWithType(gm.LedSuit())) {
            ASSERT_EQ(p.cards[i]->type, gm.LedSuit()) << "level " << static_cast<int>(d);
          }
        }
        const int timeout = p.ai.GetRandomNextCard();
        ASSERT_TRUE(timeout >= 0 && timeout < static_cast<int>(p.cards.size()));
        if (!gm.fieldCards.empty() && p.HasCardWithType(gm.LedSuit())) {
          ASSERT_EQ(p.cards[timeout]->type, gm.LedSuit());
        }
        CheckAndPlay(seat, p.ai.getNextCardToPlaceIndex(), "player");
        if (HasFatalFailure()) return;
        seat = (seat + 1) % kSeatCount;
      }
      seat = gm.findStrongestFieldCard()->player->id;
      gm.fieldCards.clear();
    }
  }
}

}  // namespace
}  // namespace hokm
