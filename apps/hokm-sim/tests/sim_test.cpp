#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/hokm-sim/sim_duel.h"
#include "apps/hokm-sim/sim_play.h"
#include "apps/hokm-sim/sim_position.h"

namespace hokm::sim {
namespace {

TEST(SimPlayTest, CountsAddUp) {
  PlayOptions o;
  o.matches = 200;
  o.difficulty = 0;
  const PlayTotals t = PlayMatches(o);
  EXPECT_EQ(t.team1Wins + t.team2Wins + t.ties, 200);
  EXPECT_EQ(t.ties, 0);  // 3 hands cannot tie
  EXPECT_GE(t.hands, 2 * 200);
  EXPECT_LE(t.hands, 3 * 200);
  EXPECT_GE(t.tricks, 7 * t.hands);
  EXPECT_LE(t.tricks, 13 * t.hands);
  EXPECT_LE(t.kotsAgainstHakem, t.kots);
  auto j = nlohmann::json::parse(ToJson(t));
  EXPECT_EQ(j["matches"], 200);
  // Same seed, same matches.
  const PlayTotals again = PlayMatches(o);
  EXPECT_EQ(again.team1Wins, t.team1Wins);
  EXPECT_EQ(again.tricks, t.tricks);
}

// The Hard level draws nothing without the no-trump variants, so with the same cards the two
// seatings of a deal mirror each other exactly: any difference would be the seats or the
// deals not being swapped as they should.
TEST(SimDuelTest, EqualLevelsThatDrawNothingComeOutEven) {
  DuelOptions o;
  o.deals = 40;
  o.a = o.b = AIDiff::Hard;
  o.hands = 5;
  const DuelTotals t = PlayDuel(o);
  EXPECT_EQ(t.deals, 40);
  EXPECT_EQ(t.aPoints, t.bPoints);
  EXPECT_EQ(t.aMatches, t.bMatches);
  EXPECT_EQ(t.meanDiff, 0);
  EXPECT_EQ(t.stderr_, 0);
  EXPECT_GE(t.aPoints + t.bPoints, 2 * 40 * 5);
  auto j = nlohmann::json::parse(ToJson(t));
  for (const char* key : {"deals", "aPoints", "bPoints", "aMatches", "bMatches", "meanDiff",
                          "stderr", "msPerDecision"})
    EXPECT_TRUE(j.contains(key)) << key;
}

void ExpectSameTotals(const DuelTotals& got, const DuelTotals& want) {
  EXPECT_EQ(got.deals, want.deals);
  EXPECT_EQ(got.aPoints, want.aPoints);
  EXPECT_EQ(got.bPoints, want.bPoints);
  EXPECT_EQ(got.aMatches, want.aMatches);
  EXPECT_EQ(got.bMatches, want.bMatches);
  EXPECT_EQ(got.meanDiff, want.meanDiff);
  EXPECT_EQ(got.stderr_, want.stderr_);
}

// The stronger team comes out ahead from either side, naming the teams the other way round
// mirrors every total, and the number of threads changes none.
TEST(SimDuelTest, TheStrongerLevelWinsAndTheTeamsMirror) {
  DuelOptions o;
  o.deals = 30;
  o.a = AIDiff::Hard;
  o.b = AIDiff::Easy;
  const DuelTotals hard = PlayDuel(o);
  EXPECT_GT(hard.meanDiff, 2 * hard.stderr_ + 1);
  std::swap(o.a, o.b);
  const DuelTotals easy = PlayDuel(o);
  EXPECT_EQ(easy.aPoints, hard.bPoints);
  EXPECT_EQ(easy.bPoints, hard.aPoints);
  EXPECT_EQ(easy.aMatches, hard.bMatches);
  EXPECT_DOUBLE_EQ(easy.meanDiff, -hard.meanDiff);
  // Deals shared out among threads come out as they do one after the other.
  o.threads = 4;
  ExpectSameTotals(PlayDuel(o), easy);
}

// The Expert plays whole duels, on several threads at once, and its decisions are timed;
// progress is told as the deals finish.
TEST(SimDuelTest, TheExpertPlaysWholeDuels) {
  DuelOptions o;
  o.deals = 3;
  o.a = AIDiff::Expert;
  o.b = AIDiff::Easy;
  o.saras = true;
  o.budgetMs = 2;
  o.threads = 2;
  o.cpuBudget = true;
  std::vector<int> told;
  const DuelTotals t = PlayDuel(
      o, [&](const DuelTotals& so) { told.push_back(so.deals); }, 1);
  EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.deals, 3);
  EXPECT_LE(t.aMatches + t.bMatches, 6);
  EXPECT_GE(t.aPoints + t.bPoints, 6 * 3);
  EXPECT_GT(t.msPerDecision, 0);
  EXPECT_LE(t.msMedian, t.msP99);
}

// With its budget in solver nodes, an Expert's duel repeats exactly, on one thread or three:
// every match seeds its Expert from the deal, whichever thread plays it after whichever other.
TEST(SimDuelTest, OnANodeBudgetTheExpertsDuelRepeatsOnAnyNumberOfThreads) {
  DuelOptions o;
  o.deals = 4;
  o.a = AIDiff::Expert;
  o.b = AIDiff::Hard;
  o.nodeBudget = 20000;
  const DuelTotals one = PlayDuel(o);
  o.threads = 3;
  ExpectSameTotals(PlayDuel(o), one);
}

TEST(SimPositionTest, DecidesALegalCard) {
  // Seat 1 follows a heart lead holding hearts: it must answer with a heart.
  const char* in = R"({"hands":[["AS"],["2H","3C"],["4D","5D"],["6H","7H"]],
    "trick":["AH"],"seat":1,"trump":"S","variant":"hokm","difficulty":2,
    "voids":[[],[],[],[]],"hokmlazem":false})";
  Answer a = Decide(in, 1);
  ASSERT_TRUE(a.ok) << a.text;
  auto j = nlohmann::json::parse(a.text);
  EXPECT_EQ(j["card"], "2H");
  EXPECT_EQ(j["index"], 0);
}

// The table keeps hands sorted, so the order a position lists a hand in must not matter.
TEST(SimPositionTest, AnswersAsTheSortedTableWould) {
  std::string answers[2];
  const char* hands[2] = {R"(["2H","9S"])", R"(["9S","2H"])"};
  for (int k = 0; k < 2; ++k) {
    const std::string in = std::string(R"({"hands":[["KC"],["3H"],["8C"],)") + hands[k] +
                           R"(],"trick":["QC","9D","7C"],"seat":3,"trump":"none",
                           "variant":"saras","difficulty":0})";
    Answer a = Decide(in, 3);
    ASSERT_TRUE(a.ok) << a.text;
    answers[k] = a.text;
  }
  EXPECT_EQ(answers[0], answers[1]);
  // Hearts sort before spades: the index is the card's place in the sorted hand.
  auto j = nlohmann::json::parse(answers[0]);
  EXPECT_EQ(j["index"], j["card"] == "2H" ? 0 : 1);
}

TEST(SimPositionTest, RefusesIllegalPositions) {
  const char* bad[] = {
      "not json",
      R"({"hands":[["AS"],["AS"],["2D"],["3D"]],"trick":[],"seat":0,"trump":"S"})",
      R"({"hands":[["AS","KS"],["2H"],["2D"],["3D"]],"trick":[],"seat":0,"trump":"S"})",
      R"({"hands":[[],[],[],[]],"trick":["AS","KS","QS","JS"],"seat":0,"trump":"S"})",
      R"({"hands":[["AS"],["2H"],["2D"],["3D"]],"trick":[],"seat":0,"trump":"none"})",
      R"({"hands":[["AS"],["2H"],["2D"],["3D"]],"trick":[],"seat":0,"trump":"S","variant":"naras"})",
      R"({"hands":[["AS"],["2H"],["2D"],["3D"]],"trick":[],"seat":5,"trump":"S"})",
      R"({"hands":[["XX"],["2H"],["2D"],["3D"]],"trick":[],"seat":0,"trump":"S"})",
      R"({"hands":[["AS"],["2H"],["2D"]],"trick":[],"seat":0,"trump":"S"})",
  };
  for (const char* in : bad) EXPECT_FALSE(Decide(in, 1).ok) << in;
}

TEST(SimPositionTest, TrumpFromFiveCards) {
  Answer a = ChooseTrump(R"({"cards":["AS","KS","QS","2H","3D"]})", 1, false);
  ASSERT_TRUE(a.ok) << a.text;
  EXPECT_EQ(nlohmann::json::parse(a.text)["choice"], 1);
  EXPECT_FALSE(ChooseTrump(R"({"cards":["AS","KS"]})", 1, false).ok);
  EXPECT_FALSE(ChooseTrump(R"({"cards":["AS","AS","QS","2H","3D"]})", 1, false).ok);
}

// The help of each command names every key its input is read by and every key of its answer.
TEST(SimPositionTest, HelpNamesEveryKey) {
  const std::string decide = DecideHelp(), trump = TrumpHelp();
  for (const char* key : {"\"hands\"", "\"trick\"", "\"seat\"", "\"trump\"", "\"variant\"",
                          "\"difficulty\"", "\"voids\"", "\"hokmlazem\"", "\"index\"", "\"card\""})
    EXPECT_NE(decide.find(key), std::string::npos) << key;
  for (const char* key : {"\"cards\"", "\"choice\""})
    EXPECT_NE(trump.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace hokm::sim
