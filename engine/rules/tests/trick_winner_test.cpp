// The trick winner as the match decides it: a complete trick is taken by the seat whose card
// Table::TakeTrick picks, that seat's team counts the trick and that seat leads next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rules/card_notation.h"
#include "engine/rules/table.h"
#include "engine/rules/variant.h"

namespace hokm {
namespace {

struct Row {
  const char* what;
  int choice;  // the hakem's choice: 0..3 a trump suit, 4 saras, 5 naras, 6 taknaras
  int leader;
  std::vector<std::string> trick;  // in order of play from the leader
  int winner;                      // seat
};

const Row kRows[] = {
    // Trump hearts.
    {"highest of the led suit, no trump played", 0, 0, {"9S", "KS", "2S", "QS"}, 1},
    {"a low trump beats the led ace", 0, 1, {"AS", "2H", "KS", "QS"}, 2},
    {"the higher of two trumps", 0, 2, {"5C", "3H", "JH", "AC"}, 0},
    {"a plain ace off the led suit loses", 0, 3, {"4D", "AC", "5D", "AS"}, 1},
    {"a trump lead stands against higher plain cards", 0, 0, {"2H", "AS", "AD", "AC"}, 0},
    {"trumps compared by rank, not by order of play", 0, 1, {"TH", "KH", "3H", "QH"}, 2},
    // Trump clubs: suit numbers must not decide.
    {"clubs trump beat hearts led", 3, 0, {"AH", "KH", "2C", "QH"}, 2},
    {"the last card can win", 3, 2, {"7D", "8D", "9D", "3C"}, 1},
    // No trump: saras ranks the ace high, naras the two, taknaras ace then two.
    {"saras: ace of the led suit", kSarasChoice, 0, {"KD", "AD", "AH", "2D"}, 1},
    {"saras: no trump, off-suit aces lose", kSarasChoice, 3, {"3S", "AH", "AD", "AC"}, 3},
    {"naras: the two wins", kNarasChoice, 1, {"AD", "KD", "2D", "3D"}, 3},
    {"naras: the ace is lowest", kNarasChoice, 2, {"AS", "3S", "KS", "2H"}, 3},
    {"taknaras: the ace still wins", kTaknarasChoice, 0, {"2C", "AC", "KC", "3C"}, 1},
    {"taknaras: the two beats the king", kTaknarasChoice, 1, {"KH", "QH", "2H", "JH"}, 3},
    {"taknaras: the king is lowest", kTaknarasChoice, 2, {"KS", "QS", "2D", "AD"}, 3},
};

TEST(TrickWinnerTest, TheMatchDecidesAsTheRulesSay) {
  for (const Row& r : kRows) {
    Table t;
    t.gameType = GameTypeForChoice(r.choice);
    t.hokm = TrumpForChoice(r.choice);
    for (int k = 0; k < 4; ++k) {
      const int seat = (r.leader + k) % 4;
      auto card = ParseCard(r.trick[k]);
      ASSERT_TRUE(card) << r.trick[k];
      t.players[seat].cards = {*card};
      ASSERT_TRUE(t.PutInTrick(seat, *card));
    }
    EXPECT_EQ(t.TakeTrick(), r.winner) << r.what;
    EXPECT_EQ(t.currentPlayerNumber, r.winner) << r.what;
    EXPECT_EQ(t.team1Score + t.team2Score, 1) << r.what;
    EXPECT_EQ(TeamOf(r.winner) == 1 ? t.team1Score : t.team2Score, 1) << r.what;
    // The trick goes to the winners' pile with the seat that played each card.
    t.ClearTrickTo(TeamOf(r.winner));
    EXPECT_TRUE(t.fieldCards.empty());
    const auto& pile = t.PileOf(TeamOf(r.winner));
    ASSERT_EQ(pile.size(), 4u) << r.what;
    EXPECT_EQ(pile[0].seat, r.leader) << r.what;
  }
}

// The card that wins so far, read by the computer player in the middle of a trick.
TEST(TrickWinnerTest, PartialTricksAndTheComparison) {
  Table t;
  t.gameType = GameType::hokm;
  t.hokm = CardType::Pik;
  EXPECT_EQ(t.findStrongestFieldCard(), -1);
  t.fieldCards = {{*ParseCard("9H"), 0}, {*ParseCard("AD"), 1}};
  EXPECT_EQ(t.findStrongestFieldCard(), 0);
  // Two cards off the led suit and off trump beat neither way.
  EXPECT_FALSE(t.bigger(*ParseCard("AD"), *ParseCard("2C")));
  EXPECT_FALSE(t.bigger(*ParseCard("2C"), *ParseCard("AD")));
  EXPECT_TRUE(t.bigger(*ParseCard("2S"), *ParseCard("AH")));
  t.fieldCards.push_back({*ParseCard("2S"), 2});
  EXPECT_EQ(t.findStrongestFieldCard(), 2);
}

}  // namespace
}  // namespace hokm
