/*
 * Exercises the table rules on a real GameManager with a seeded Random: effective ranks, which
 * card beats which, who takes a trick, following suit, dealing, sorting and the record of play.
 * Tests lay out hands and field directly through Set, Trick and Hand instead of playing a match.
 * The variant and trump have to be set before a check, because ranks, comparisons and sorting
 * depend on them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/game_manager.h"

namespace hokm {
namespace {

// A card's number is its face value less two, so the ten is 8; the jack, queen, king and ace
// follow as 9 to 12.
constexpr int kTwo = 0, kThree = 1, kTen = 8, kJack = 9, kQueen = 10, kKing = 11;

// A table with the given variant and trump, and helpers to lay out a trick.
class TableTest : public ::testing::Test {
 protected:
  // Declared before gm, which is built from it: members are constructed in the order they are
  // declared.
  Random rng{1};
  GameManager gm{rng};

  // Gives the table's own card by reference, so a test can change it in place and compare cards by
  // address.
  Card& C(CardType t, int n) { return gm.CardAt(t, n); }
  void Set(GameType g, CardType trump) {
    gm.gameType = g;
    gm.hokm = trump;
  }
  void Trick(std::initializer_list<Card*> cards) { gm.fieldCards = cards; }
  // Sets both directions of ownership, the seat's hand and each card's player. Cards that drop out
  // of the hand keep their old player pointer.
  void Hand(int seat, std::initializer_list<Card*> cards) {
    gm.players[seat].cards = cards;
    for (Card* c : cards) c->player = &gm.players[seat];
  }
};

TEST_F(TableTest, EffectiveRankPerVariant) {
  struct Row {
    GameType g;
    int ace, two, king;
  };
  // Naras turns the whole order round: two 12, king 1, ace 0. Taknaras turns round all but the
  // ace, which stays at 12, so the two follows at 11 and the king falls to 0.
  const Row rows[] = {{GameType::hokm, 12, 0, 11},  {GameType::saras, 12, 0, 11},
                      {GameType::none, 12, 0, 11},  {GameType::naras, 0, 12, 1},
                      {GameType::taknaras, 12, 11, 0}};
  for (const Row& r : rows) {
    gm.gameType = r.g;
    EXPECT_EQ(C(CardType::Del, kAce).getNumber(), r.ace) << static_cast<int>(r.g);
    EXPECT_EQ(C(CardType::Del, kTwo).getNumber(), r.two) << static_cast<int>(r.g);
    EXPECT_EQ(C(CardType::Del, kKing).getNumber(), r.king) << static_cast<int>(r.g);
    // Thirteen distinct ranks with 12 on top mean that no two cards of a suit can tie, whichever
    // variant is on.
    std::set<int> ranks;
    for (int n = 0; n < 13; ++n) ranks.insert(C(CardType::Pik, n).getNumber());
    EXPECT_EQ(ranks.size(), 13u);
    EXPECT_EQ(*ranks.rbegin(), 12);
  }
  Card loose;
  loose.number = kTwo;
  EXPECT_EQ(loose.getNumber(), kTwo);  // no table: the plain number
}

TEST_F(TableTest, BiggerFollowsTrumpThenSuitThenLead) {
  Set(GameType::hokm, CardType::Pik);
  Card& aceHearts = C(CardType::Del, kAce);
  Card& twoSpades = C(CardType::Pik, kTwo);
  Card& kingClubs = C(CardType::Khaj, kKing);
  Card& queenDiamonds = C(CardType::Khesht, kQueen);
  // The ace is put on the field to make hearts the led suit; the two of spades beats it only
  // because spades are trump.
  Trick({&aceHearts});
  EXPECT_TRUE(twoSpades.bigger(aceHearts));
  EXPECT_FALSE(aceHearts.bigger(twoSpades));
  // Two cards off the led suit and off trump: neither beats the other.
  EXPECT_FALSE(kingClubs.bigger(queenDiamonds));
  EXPECT_FALSE(queenDiamonds.bigger(kingClubs));
  EXPECT_TRUE(aceHearts.bigger(kingClubs));
  EXPECT_FALSE(kingClubs.bigger(aceHearts));
  // Same suit by effective rank: in naras the two beats the ace.
  Set(GameType::naras, CardType::None);
  EXPECT_TRUE(C(CardType::Del, kTwo).bigger(aceHearts));
  Set(GameType::taknaras, CardType::None);
  // The ace keeps its place above the two here, unlike in naras, while the two still beats the
  // king.
  EXPECT_TRUE(aceHearts.bigger(C(CardType::Del, kTwo)));
  EXPECT_TRUE(C(CardType::Del, kTwo).bigger(C(CardType::Del, kKing)));
}

TEST_F(TableTest, StrongestFieldCard) {
  struct Case {
    GameType g;
    CardType trump;
    std::vector<std::pair<CardType, int>> trick;
    // Index into trick, in order of play.
    int winner;
  };
  const Case cases[] = {
      // Without trump the highest card of the led suit wins over higher off-suit cards.
      {GameType::saras, CardType::None,
       {{CardType::Khesht, kThree}, {CardType::Del, kAce}, {CardType::Khesht, kTen},
        {CardType::Pik, kKing}},
       2},
      // A low trump takes the trick; a higher trump after it takes it back.
      {GameType::hokm, CardType::Khaj,
       {{CardType::Del, kAce}, {CardType::Khaj, kTwo}, {CardType::Del, kKing},
        {CardType::Khaj, kThree}},
       3},
      {GameType::hokm, CardType::Khaj,
       {{CardType::Del, kTen}, {CardType::Del, kJack}, {CardType::Pik, kAce}}, 1},
      // naras: the lowest card of the led suit is the strongest.
      {GameType::naras, CardType::None,
       {{CardType::Pik, kTen}, {CardType::Pik, kThree}, {CardType::Pik, kAce}}, 1},
      {GameType::hokm, CardType::Del, {{CardType::Pik, kTwo}}, 0},
  };
  for (const Case& c : cases) {
    Set(c.g, c.trump);
    gm.fieldCards.clear();
    // The order of insertion is the order of play, and the first card sets the led suit.
    for (auto [t, n] : c.trick) gm.fieldCards.push_back(&C(t, n));
    EXPECT_EQ(gm.findStrongestFieldCard(), gm.fieldCards[c.winner]);
  }
  gm.fieldCards.clear();
  // An empty field has no strongest card and gives null.
  EXPECT_EQ(gm.findStrongestFieldCard(), nullptr);
}

TEST_F(TableTest, FollowSuitRuleForSeatZero) {
  Set(GameType::hokm, CardType::Pik);
  Card& hearts = C(CardType::Del, kTen);
  Card& clubs = C(CardType::Khaj, kTen);
  Card& spade = C(CardType::Pik, kTwo);
  Hand(0, {&hearts, &clubs, &spade});
  EXPECT_TRUE(gm.CanPlaceCard(clubs));  // any card leads
  // With hearts led, seat 0 still holds a heart, so neither the club nor even the trump spade may
  // be played.
  Trick({&C(CardType::Del, kAce)});
  EXPECT_TRUE(gm.CanPlaceCard(hearts));
  EXPECT_FALSE(gm.CanPlaceCard(clubs));
  EXPECT_FALSE(gm.CanPlaceCard(spade));
  Trick({&C(CardType::Khesht, kAce)});  // void in diamonds: anything goes
  EXPECT_TRUE(gm.CanPlaceCard(clubs));
  EXPECT_TRUE(gm.CanPlaceCard(spade));

  EXPECT_TRUE(gm.CanDrag(hearts));
  hearts.isActive = false;
  EXPECT_FALSE(gm.CanDrag(hearts));
  // Seat 1's card is refused although nothing made it inactive: CanDrag looks at the owner as well
  // as at isActive.
  Card& other = C(CardType::Del, kTwo);
  Hand(1, {&other});
  EXPECT_FALSE(gm.CanDrag(other));

  gm.isGameStarted = gm.isOurTurn = true;
  EXPECT_TRUE(gm.CanPlay());
  // The lock overrides the two flags that had just allowed play.
  gm.gameLock = true;
  EXPECT_FALSE(gm.CanPlay());
}

TEST_F(TableTest, HandQueries) {
  Set(GameType::hokm, CardType::Pik);
  Hand(0, {&C(CardType::Del, 3), &C(CardType::Del, 5), &C(CardType::Pik, 1)});
  Player& p = gm.players[0];
  // The counts follow the suit order, so two hearts and one spade give 2, 1 and then zeros.
  EXPECT_EQ(p.numOfTypes(), (std::array<int, 5>{2, 1, 0, 0, 0}));
  EXPECT_TRUE(p.HasCardWithType(CardType::Del));
  EXPECT_FALSE(p.HasCardWithType(CardType::Khaj));
  // Miborre holds when the hand is out of the asked suit but has a trump: no clubs here, and one
  // spade.
  EXPECT_TRUE(p.Miborre(CardType::Khaj));
  EXPECT_FALSE(p.Miborre(CardType::Del));
  Hand(1, {&C(CardType::Del, 7)});
  EXPECT_FALSE(gm.players[1].Miborre(CardType::Khaj));  // no trump in hand
  Set(GameType::saras, CardType::None);
  EXPECT_FALSE(p.Miborre(CardType::Khaj));  // no trump at all
}

TEST_F(TableTest, SeededShufflesPartitionTheDeck) {
  std::string firstDeal;
  // Each round deals again from the same table, so a card, owner or flag left over from the round
  // before would show up.
  for (int round = 0; round < 10000; ++round) {
    gm.ShuffelCards();
    std::set<const Card*> seen;
    for (int s = 0; s < 4; ++s) {
      ASSERT_EQ(gm.players[s].cards.size(), 13u);
      for (Card* c : gm.players[s].cards) {
        ASSERT_TRUE(seen.insert(c).second) << "card dealt twice in round " << round;
        ASSERT_EQ(c->player, &gm.players[s]);
        ASSERT_TRUE(c->isActive);
        ASSERT_FALSE(c->faceUp);
      }
    }
    ASSERT_EQ(seen.size(), 52u);
  }
  auto deal = [](uint64_t seed) {
    Random r(seed);
    GameManager table(r);
    table.ShuffelCards();
    // Writes the deal down as positions in allCards, seat by seat. Two tables hold their cards at
    // different addresses, so the pointers themselves could not be compared.
    std::string out;
    for (auto& p : table.players)
      for (Card* c : p.cards) out += std::to_string(c - table.allCards.data()) + ",";
    return out;
  };
  EXPECT_EQ(deal(5), deal(5));
  EXPECT_NE(deal(5), deal(6));
}

TEST_F(TableTest, SortingGroupsSuitsRedBlackAndSnapsToLayout) {
  Set(GameType::hokm, CardType::None);
  Hand(0, {&C(CardType::Pik, 3), &C(CardType::Del, kTwo), &C(CardType::Khaj, kAce),
           &C(CardType::Del, kAce), &C(CardType::Pik, kKing), &C(CardType::Khaj, 5)});
  gm.SortHandCards();
  auto names = [&](const Player& p) {
    std::vector<std::pair<CardType, int>> out;
    for (Card* c : p.cards) out.emplace_back(c->type, c->number);
    return out;
  };
  using V = std::vector<std::pair<CardType, int>>;
  // Suits come as hearts, clubs, spades, so that red and black do not run together, and within a
  // suit the strongest card stands first.
  EXPECT_EQ(names(gm.players[0]),
            (V{{CardType::Del, kAce}, {CardType::Del, kTwo}, {CardType::Khaj, kAce},
               {CardType::Khaj, 5}, {CardType::Pik, kKing}, {CardType::Pik, 3}}));
  gm.layout.PlaceHandAnchor(0);
  for (size_t i = 0; i < gm.players[0].cards.size(); ++i) {
    const Card* c = gm.players[0].cards[i];
    // Each card must know its place in the sorted hand, and its pose must be that of the slot
    // after World has converted it.
    EXPECT_EQ(c->slotIndex, static_cast<int>(i));
    Pose want = gm.layout.World(gm.layout.player1CardPositions[i]);
    EXPECT_FLOAT_EQ(c->pose.x, want.x);
    EXPECT_FLOAT_EQ(c->pose.rotation, want.rotation);
  }
  // Under naras the two heads its suit.
  Set(GameType::naras, CardType::None);
  gm.SortHandCards();
  EXPECT_EQ(names(gm.players[0])[0], (std::pair{CardType::Del, kTwo}));
  // The ace led the clubs before; in naras it ranks lowest, so number 5 now comes first.
  EXPECT_EQ(names(gm.players[0])[2], (std::pair{CardType::Khaj, 5}));
}

TEST_F(TableTest, RecordOfPlay) {
  Set(GameType::hokm, CardType::Pik);
  gm.ResetPlayRecord();
  Hand(0, {&C(CardType::Del, kKing), &C(CardType::Khaj, 4)});
  Hand(1, {&C(CardType::Del, kTen)});
  Hand(2, {&C(CardType::Pik, kTwo)});
  Hand(3, {});
  // The ace of hearts has left seat 3's hand and leads: the king becomes the master.
  Card& ace = C(CardType::Del, kAce);
  // The ace was never given out through Hand, so its player is set directly.
  ace.player = &gm.players[3];
  Trick({&ace});
  auto change = gm.RecordPlayedCard(ace);
  EXPECT_TRUE(change.maxOfCardsChanged);
  // The highest heart was 12 after the reset. With the ace gone, the king in seat 0's hand is the
  // best one left, hence 11.
  EXPECT_EQ(gm.maxOfCards[0], kKing);
  EXPECT_EQ(gm.typesGone[0], 1);
  // A non-master card changes nothing in maxOfCards.
  gm.players[1].cards.clear();
  // The ten is number 8 and the best heart is 11, so playing it leaves the record of highest cards
  // alone.
  Card& ten = C(CardType::Del, kTen);
  gm.fieldCards.push_back(&ten);
  EXPECT_FALSE(gm.RecordPlayedCard(ten).maxOfCardsChanged);
  // Seat 2 ruffs: void of hearts is recorded; the last spade leaves: no spade in any hand.
  gm.players[2].cards.clear();
  // Makes the two the highest spade still held, so that playing it leaves no spade behind and the
  // entry must drop to -1.
  gm.maxOfCards[1] = kTwo;
  Card& two = C(CardType::Pik, kTwo);
  gm.fieldCards.push_back(&two);
  change = gm.RecordPlayedCard(two);
  EXPECT_TRUE(change.nadareSet);
  EXPECT_TRUE(gm.players[2].nadare[0]);
  EXPECT_EQ(gm.maxOfCards[1], -1);
  // Seat 1 answered the heart with a heart, so no void may be noted for it.
  EXPECT_FALSE(gm.players[1].nadare[0]);
  gm.ResetPlayRecord();
  // After a reset the ace, 12, counts as the highest card of each suit again.
  EXPECT_EQ(gm.maxOfCards, (std::array<int, 4>{12, 12, 12, 12}));
  EXPECT_FALSE(gm.players[2].nadare[0]);
  EXPECT_EQ(gm.typesGone, (std::array<int, 4>{}));
}

}  // namespace
}  // namespace hokm
