#include <set>

#include "engine/ai/tests/ai_fixture.h"

namespace hokm::testing_ai {
namespace {

// Every answer chooseHokm gives for a first deal over many seeds.
class ChooseHokm : public AiTable {
 protected:
  std::set<int> Choices(const std::string& firstFive, bool saras) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      rng.Seed(seed);
      // Unsorted: the first five cards are taken in the order dealt.
      Player& p = table.players[1];
      p.cards.clear();
      std::istringstream in(firstFive + " 2D 3D 4D 5D 6D 7D 8D 9D");
      for (std::string name; in >> name;) p.cards.push_back(Named(name));
      seen.insert(ais[1].chooseHokm({table, 1, rng}, saras));
    }
    return seen;
  }
};

TEST_F(ChooseHokm, AnswersPerFirstDeal) {
  struct Row {
    const char* firstFive;
    bool saras;
    std::set<int> choices;
  };
  const Row rows[] = {
      {"2H 3H 4S 5S TC", false, {0}},    // equal lengths: the lower suit number
      {"KC QC AS 2S 3H", false, {1}},    // Pik before Khaj
      {"AC KC QC 2H 3H", false, {3}},    // no-trump options off: always a suit
      {"KH QH 2S 3D 4C", true, {0, 4}},  // a high pair may go saras
      {"AH 2H 3S 4D 5C", true, {0, 6}},  // ace and two add to 12: the low branch, taknaras
      {"5S 3S 2H 4D 6C", true, {1, 5}},  // a low pair without the ace: naras
      {"AH KH QH AS KS", true, {0}},     // long and strong: the suit
      {"2C 3C 4C 2S 3S", true, {3, 5}},  // long but weak: sometimes naras
      {"AH 3H 4S 6D 8C", true, {0, 4}},  // ace and three add to 13: the high branch
      {"2C KC AC 2H 3S", true, {3, 5}},  // low cards across the suits, though strong in total
      {"KH JH 2H 3C 2C", true, {0, 5}},  // the five add to 21: still weak
      {"KH QH 2H 3C 2C", true, {0}},     // 22 with high lowest cards: the suit
  };
  for (const Row& r : rows) EXPECT_EQ(Choices(r.firstFive, r.saras), r.choices) << r.firstFive;
}

TEST_F(ChooseHokm, LooksOnlyAtTheFirstFiveCards) {
  // Hearts would be longest over the whole hand; clubs is over the first deal.
  Player& p = table.players[1];
  p.cards.clear();
  for (const char* n : {"2C", "3C", "4C", "5H", "6D", "7H", "8H", "9H", "TH"})
    p.cards.push_back(Named(n));
  EXPECT_EQ(ais[1].chooseHokm({table, 1, rng}, false), 3);

  // A hand shorter than the first deal is read as far as it goes, never past its end.
  p.cards.clear();
  EXPECT_EQ(ais[1].chooseHokm({table, 1, rng}, true), 0);
  for (const char* n : {"KC", "AC", "4H"}) p.cards.push_back(Named(n));
  EXPECT_EQ(ais[1].chooseHokm({table, 1, rng}, false), 3);
  const int choice = ais[1].chooseHokm({table, 1, rng}, true);
  EXPECT_TRUE(choice == 3 || choice == 4) << choice;  // a high pair: the suit or saras
}

TEST_F(AiTable, TimeOutCardFollowsSuitOrLeadsAMaster) {
  Setup(0, "S", {"KH 3H 9C AD", "2C", "AH", "4C"}, "5H 6H 7H");
  // Seat 0 is fourth here: only hearts may be played; both come up over enough draws.
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) seen.insert(NameAt(ais[0].GetRandomNextCard(View())));
  EXPECT_EQ(seen, (std::set<std::string>{"KH", "3H"}));

  Setup(0, "S", {"KH 3H 9C AD", "JC", "AH", "4C"});
  EXPECT_EQ(NameAt(ais[0].GetRandomNextCard(View())), "AD");  // the first master
  Setup(0, "S", {"KH 3H 9C", "2C", "AH", "TC"}, "5D 6D 7D");
  seen.clear();
  for (int i = 0; i < 64; ++i) seen.insert(NameAt(ais[0].GetRandomNextCard(View())));
  EXPECT_EQ(seen.size(), 3u);  // void: any card
}

}  // namespace
}  // namespace hokm::testing_ai
