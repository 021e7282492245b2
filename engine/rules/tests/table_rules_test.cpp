#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/rules/table.h"
#include "platform/runtime/random.h"

namespace hokm {
namespace {

constexpr int kTwo = 0, kThree = 1, kTen = 8, kJack = 9, kQueen = 10, kKing = 11;

// A table with the given variant and trump, and helpers to lay out a trick.
class TableTest : public ::testing::Test {
 protected:
  Random rng{1};
  Table gm;

  static CardId C(CardType t, int n) { return {t, n}; }
  void Set(GameType g, CardType trump) {
    gm.gameType = g;
    gm.hokm = trump;
  }
  // A trick led by seat 0.
  void Trick(std::initializer_list<CardId> cards) {
    gm.fieldCards.clear();
    for (CardId c : cards) gm.fieldCards.push_back({c, static_cast<int>(gm.fieldCards.size())});
  }
  void Hand(int seat, std::initializer_list<CardId> cards) { gm.players[seat].cards = cards; }
};

TEST_F(TableTest, EffectiveRankPerVariant) {
  struct Row {
    GameType g;
    int ace, two, king;
  };
  const Row rows[] = {{GameType::hokm, 12, 0, 11},
                      {GameType::saras, 12, 0, 11},
                      {GameType::none, 12, 0, 11},
                      {GameType::naras, 0, 12, 1},
                      {GameType::taknaras, 12, 11, 0}};
  for (const Row& r : rows) {
    gm.gameType = r.g;
    EXPECT_EQ(gm.getNumber(C(CardType::Del, kAce)), r.ace) << static_cast<int>(r.g);
    EXPECT_EQ(gm.getNumber(C(CardType::Del, kTwo)), r.two) << static_cast<int>(r.g);
    EXPECT_EQ(gm.getNumber(C(CardType::Del, kKing)), r.king) << static_cast<int>(r.g);
    std::set<int> ranks;
    for (int n = 0; n < 13; ++n) ranks.insert(gm.getNumber(C(CardType::Pik, n)));
    EXPECT_EQ(ranks.size(), 13u);
    EXPECT_EQ(*ranks.rbegin(), 12);
  }
}

TEST_F(TableTest, BiggerFollowsTrumpThenSuitThenLead) {
  Set(GameType::hokm, CardType::Pik);
  const CardId aceHearts = C(CardType::Del, kAce);
  const CardId twoSpades = C(CardType::Pik, kTwo);
  const CardId kingClubs = C(CardType::Khaj, kKing);
  const CardId queenDiamonds = C(CardType::Khesht, kQueen);
  Trick({aceHearts});
  EXPECT_TRUE(gm.bigger(twoSpades, aceHearts));
  EXPECT_FALSE(gm.bigger(aceHearts, twoSpades));
  // Two cards off the led suit and off trump: neither beats the other.
  EXPECT_FALSE(gm.bigger(kingClubs, queenDiamonds));
  EXPECT_FALSE(gm.bigger(queenDiamonds, kingClubs));
  EXPECT_TRUE(gm.bigger(aceHearts, kingClubs));
  EXPECT_FALSE(gm.bigger(kingClubs, aceHearts));
  // Same suit by effective rank: in naras the two beats the ace.
  Set(GameType::naras, CardType::None);
  EXPECT_TRUE(gm.bigger(C(CardType::Del, kTwo), aceHearts));
  Set(GameType::taknaras, CardType::None);
  EXPECT_TRUE(gm.bigger(aceHearts, C(CardType::Del, kTwo)));
  EXPECT_TRUE(gm.bigger(C(CardType::Del, kTwo), C(CardType::Del, kKing)));
}

TEST_F(TableTest, StrongestFieldCard) {
  struct Case {
    GameType g;
    CardType trump;
    std::vector<std::pair<CardType, int>> trick;
    int winner;
  };
  const Case cases[] = {
      // Without trump the highest card of the led suit wins over higher off-suit cards.
      {GameType::saras,
       CardType::None,
       {{CardType::Khesht, kThree},
        {CardType::Del, kAce},
        {CardType::Khesht, kTen},
        {CardType::Pik, kKing}},
       2},
      // A low trump takes the trick; a higher trump after it takes it back.
      {GameType::hokm,
       CardType::Khaj,
       {{CardType::Del, kAce},
        {CardType::Khaj, kTwo},
        {CardType::Del, kKing},
        {CardType::Khaj, kThree}},
       3},
      {GameType::hokm,
       CardType::Khaj,
       {{CardType::Del, kTen}, {CardType::Del, kJack}, {CardType::Pik, kAce}},
       1},
      // naras: the lowest card of the led suit is the strongest.
      {GameType::naras,
       CardType::None,
       {{CardType::Pik, kTen}, {CardType::Pik, kThree}, {CardType::Pik, kAce}},
       1},
      {GameType::hokm, CardType::Del, {{CardType::Pik, kTwo}}, 0},
  };
  for (const Case& c : cases) {
    Set(c.g, c.trump);
    gm.fieldCards.clear();
    for (auto [t, n] : c.trick) gm.fieldCards.push_back({C(t, n), 0});
    EXPECT_EQ(gm.findStrongestFieldCard(), c.winner);
  }
  gm.fieldCards.clear();
  EXPECT_EQ(gm.findStrongestFieldCard(), -1);
}

TEST_F(TableTest, FollowSuitRule) {
  Set(GameType::hokm, CardType::Pik);
  const CardId hearts = C(CardType::Del, kTen);
  const CardId clubs = C(CardType::Khaj, kTen);
  const CardId spade = C(CardType::Pik, kTwo);
  Hand(0, {hearts, clubs, spade});
  EXPECT_TRUE(gm.CanPlaceCard(0, clubs));  // any card leads
  Trick({C(CardType::Del, kAce)});
  EXPECT_TRUE(gm.CanPlaceCard(0, hearts));
  EXPECT_FALSE(gm.CanPlaceCard(0, clubs));
  EXPECT_FALSE(gm.CanPlaceCard(0, spade));
  Trick({C(CardType::Khesht, kAce)});  // void in diamonds: anything goes
  EXPECT_TRUE(gm.CanPlaceCard(0, clubs));
  EXPECT_TRUE(gm.CanPlaceCard(0, spade));
  // Another seat's hand decides for that seat.
  Hand(1, {C(CardType::Khesht, kTwo), C(CardType::Del, kTwo)});
  EXPECT_FALSE(gm.CanPlaceCard(1, C(CardType::Del, kTwo)));
  EXPECT_FALSE(gm.PutInTrick(1, C(CardType::Del, kKing)));  // not in the hand
  EXPECT_TRUE(gm.isActive(C(CardType::Del, kTwo)));
  EXPECT_EQ(gm.SeatHolding(C(CardType::Del, kTwo)), 1);
  ASSERT_TRUE(gm.PutInTrick(1, C(CardType::Del, kTwo)));
  EXPECT_FALSE(gm.isActive(C(CardType::Del, kTwo)));  // played
  EXPECT_EQ(gm.fieldCards.back().seat, 1);
}

TEST_F(TableTest, HandQueries) {
  Set(GameType::hokm, CardType::Pik);
  Hand(0, {C(CardType::Del, 3), C(CardType::Del, 5), C(CardType::Pik, 1)});
  Player& p = gm.players[0];
  EXPECT_EQ(p.numOfTypes(), (std::array<int, 5>{2, 1, 0, 0, 0}));
  EXPECT_TRUE(p.HasCardWithType(CardType::Del));
  EXPECT_FALSE(p.HasCardWithType(CardType::Khaj));
  EXPECT_TRUE(p.Miborre(CardType::Khaj, gm.hokm));
  EXPECT_FALSE(p.Miborre(CardType::Del, gm.hokm));
  Hand(1, {C(CardType::Del, 7)});
  EXPECT_FALSE(gm.players[1].Miborre(CardType::Khaj, gm.hokm));  // no trump in hand
  Set(GameType::saras, CardType::None);
  EXPECT_FALSE(p.Miborre(CardType::Khaj, gm.hokm));  // no trump at all
}

TEST_F(TableTest, SeededShufflesPartitionTheDeck) {
  std::string firstDeal;
  for (int round = 0; round < 10000; ++round) {
    gm.ShuffelCards(rng);
    std::set<int> seen;
    for (int s = 0; s < 4; ++s) {
      ASSERT_EQ(gm.players[s].cards.size(), 13u);
      for (CardId c : gm.players[s].cards)
        ASSERT_TRUE(seen.insert(c.Index()).second) << "card dealt twice in round " << round;
      // The split is fixed at the shuffle: hand s is deck positions 13 s .. 13 s + 12.
      ASSERT_EQ(gm.players[s].cards[0], gm.shuffeledCards[13 * s]);
    }
    ASSERT_EQ(seen.size(), 52u);
  }
  auto deal = [](uint64_t seed) {
    Random r(seed);
    Table table;
    table.ShuffelCards(r);
    std::string out;
    for (auto& p : table.players)
      for (CardId c : p.cards) out += std::to_string(c.Index()) + ",";
    return out;
  };
  EXPECT_EQ(deal(5), deal(5));
  EXPECT_NE(deal(5), deal(6));
}

TEST_F(TableTest, SortingGroupsSuitsRedBlack) {
  Set(GameType::hokm, CardType::None);
  Hand(0, {C(CardType::Pik, 3), C(CardType::Del, kTwo), C(CardType::Khaj, kAce),
           C(CardType::Del, kAce), C(CardType::Pik, kKing), C(CardType::Khaj, 5)});
  gm.SortHand(0);
  auto names = [&](const Player& p) {
    std::vector<std::pair<CardType, int>> out;
    for (CardId c : p.cards) out.emplace_back(c.type, c.number);
    return out;
  };
  using V = std::vector<std::pair<CardType, int>>;
  EXPECT_EQ(names(gm.players[0]), (V{{CardType::Del, kAce},
                                     {CardType::Del, kTwo},
                                     {CardType::Khaj, kAce},
                                     {CardType::Khaj, 5},
                                     {CardType::Pik, kKing},
                                     {CardType::Pik, 3}}));
  // Under naras the two heads its suit.
  Set(GameType::naras, CardType::None);
  gm.SortHand(0);
  EXPECT_EQ(names(gm.players[0])[0], (std::pair{CardType::Del, kTwo}));
  EXPECT_EQ(names(gm.players[0])[2], (std::pair{CardType::Khaj, 5}));
}

TEST_F(TableTest, RecordOfPlay) {
  Set(GameType::hokm, CardType::Pik);
  gm.ResetPlayRecord();
  Hand(0, {C(CardType::Del, kKing), C(CardType::Khaj, 4)});
  Hand(1, {C(CardType::Del, kTen)});
  Hand(2, {C(CardType::Pik, kTwo)});
  Hand(3, {C(CardType::Del, kAce)});
  // The ace of hearts leaves seat 3's hand and leads: the king becomes the master.
  ASSERT_TRUE(gm.PutInTrick(3, C(CardType::Del, kAce)));
  auto change = gm.RecordPlayedCard();
  EXPECT_TRUE(change.maxOfCardsChanged);
  EXPECT_EQ(gm.maxOfCards[0], kKing);
  EXPECT_EQ(gm.typesGone[0], 1);
  // A non-master card changes nothing in maxOfCards.
  ASSERT_TRUE(gm.PutInTrick(1, C(CardType::Del, kTen)));
  EXPECT_FALSE(gm.RecordPlayedCard().maxOfCardsChanged);
  // Seat 2 ruffs: void of hearts is recorded; the last spade leaves: no spade in any hand.
  gm.maxOfCards[1] = kTwo;
  ASSERT_TRUE(gm.PutInTrick(2, C(CardType::Pik, kTwo)));
  change = gm.RecordPlayedCard();
  EXPECT_TRUE(change.nadareSet);
  EXPECT_TRUE(gm.players[2].nadare[0]);
  EXPECT_EQ(gm.maxOfCards[1], -1);
  EXPECT_FALSE(gm.players[1].nadare[0]);
  gm.ResetPlayRecord();
  EXPECT_EQ(gm.maxOfCards, (std::array<int, 4>{12, 12, 12, 12}));
  EXPECT_FALSE(gm.players[2].nadare[0]);
  EXPECT_EQ(gm.typesGone, (std::array<int, 4>{}));
}

}  // namespace
}  // namespace hokm
