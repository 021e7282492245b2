/*
 * Tests the saved match at three levels: the raw text and keys in the preference store, the moment
 * writes reach the disk, and whether a whole save is resumed or discarded. The whole-save tests
 * share the SavedDeal fixture, which deals a real hand and stores it through DataBaseHandler. Each
 * test then changes the store or the table, asks HasResume, and where the save should hold loads
 * it into a second Table to compare with the first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/rules/table.h"
#include "engine/save/data_base_handler.h"
#include "platform/runtime/random.h"
#include "testing/temp_dir.h"

namespace hokm {
namespace {

using testing::LogCapture;
using testing::TempDir;

// Looks at the raw entries in prefs beside the getters, so that a changed key or format fails even
// when the handler can still read back its own writes.
TEST(SavedGameStoreTest, KeyFormatsAndDefaults) {
  PlainPrefs prefs;
  DataBaseHandler db(prefs);
  std::vector<CardId> hand = {{CardType::Del, 12}, {CardType::Khaj, 3}};
  db.SetHandCards(hand, 0);
  EXPECT_EQ(prefs.GetString("PlayerCards0"), "de/p0/12*ka/p0/3*");
  db.SetScore(5, 2);
  EXPECT_EQ(prefs.GetString("ScorePlayers"), "52");
  EXPECT_EQ(db.GetScore(0), 5);
  EXPECT_EQ(db.GetScore(1), 2);
  EXPECT_EQ(db.GetResult(1), 0);  // missing pair reads "00"
  EXPECT_EQ(db.GetDastCount(), 3);
  // With nothing stored, the record of play reads as that of a fresh hand: top number 12 and no
  // cards gone.
  EXPECT_EQ(db.GetMaxOfCards(2), 12);
  EXPECT_EQ(db.GetTypesGone(2), 0);
  EXPECT_EQ(db.GetHokm(), 0);
  db.SetHokm(3);
  EXPECT_EQ(db.GetHokm(), 3);
  // 4 lies outside the suits 0 to 3 and reads back as 0, not as the 3 set before it.
  db.SetHokm(4);
  EXPECT_EQ(db.GetHokm(), 0);
  db.SetNadare(2, 3, true);
  EXPECT_EQ(prefs.GetInt("Nadare2:3"), 1);
  db.SetMaxOfCards(1, -1);
  EXPECT_EQ(prefs.GetInt("MaxOfCards1"), -1);
  db.SetTypesGone(0, 4);
  EXPECT_EQ(prefs.GetInt("TypesGone0"), 4);
  db.SetAIHokmLazem(true);
  EXPECT_EQ(prefs.GetInt("HokmLazem"), 1);
  db.SetPlayerName(2, "سارا");
  EXPECT_EQ(db.GetPlayerName(2), "سارا");

  // The set drops duplicates, so the full size proves that no two keys share a text and overwrite
  // each other's entry.
  SavedGameKeys keys;
  std::set<std::string> all = {keys.hasResumeString,
                               keys.fieldCardString,
                               keys.scorePlayersString,
                               keys.resultString,
                               keys.dastCount,
                               keys.hokmPlayerString,
                               keys.hokmString,
                               keys.currentPlayerString,
                               keys.difString,
                               keys.hokmLazem,
                               keys.gameType};
  for (int i = 0; i < 4; ++i) {
    all.insert(keys.playerHandCardsString[i]);
    all.insert(keys.maxOfCards[i]);
    all.insert(keys.typesGone[i]);
    all.insert(keys.playerName[i]);
    all.insert(keys.playerAvatar[i]);
    for (int p = 0; p < 4; ++p) all.insert(keys.nadare[i][p]);
  }
  all.insert(keys.playerWinCardsString[0]);
  all.insert(keys.playerWinCardsString[1]);
  // 11 single keys, 5 kinds for each of 4 indexes, 16 suit and seat pairs and 2 piles make 49.
  EXPECT_EQ(all.size(), 11u + 4 * 5 + 16 + 2);
}

TEST(SavedGameStoreTest, ParsesOnlyWellFormedEntries) {
  PlainPrefs prefs;
  DataBaseHandler db(prefs);
  ASSERT_TRUE(db.GetSampleCard("ke/p3/10"));
  EXPECT_EQ(db.sampleCard().type, 2);
  EXPECT_EQ(db.sampleCard().player, 3);
  EXPECT_EQ(db.sampleCard().number, 10);
  // Covers missing parts, number 13 and seat 4 just past their ranges, an unknown suit, a wrong
  // seat letter, trailing text, a minus sign and a part too many.
  for (const char* bad : {"", "ke", "ke/p3", "ke/p3/", "ke/p3/13", "ke/p4/1", "xx/p0/1", "ke/q0/1",
                          "ke/p0/1x", "ke/p0/-1", "ke/p0/1/2"})
    EXPECT_FALSE(db.GetSampleCard(bad)) << bad;
}

// Writes of one step reach the disk together, when the step ends.
TEST(SavedGameStoreTest, StepSavesOnce) {
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  PlainPrefs prefs(file);
  DataBaseHandler db(prefs);
  db.SetResult(1, 0);
  // A second PlainPrefs on the same file sees what is on disk, not what the first one holds in
  // memory.
  EXPECT_EQ(PlainPrefs(file).GetString("Result"), "10");
  {
    // The inner block matters: its end destroys the step, and that is what saves the two writes.
    auto step = db.BeginStep();
    db.SetResult(2, 0);
    db.SetHokmPlayer(3);
    EXPECT_EQ(PlainPrefs(file).GetString("Result"), "10");
  }
  PlainPrefs reread(file);
  EXPECT_EQ(reread.GetString("Result"), "20");
  EXPECT_EQ(reread.GetInt("HokmPlayer"), 3);
}

// A save of a freshly dealt hand, written the way the table writes it.
struct SavedDeal : ::testing::Test {
  // prefs must stay declared before db, which keeps a reference to it.
  PlainPrefs prefs;
  DataBaseHandler db{prefs};
  // A fixed seed keeps the deal the same from run to run.
  Random rng{7};
  Table gm;

  void SetUp() override {
    gm.ShuffelCards(rng);
    for (int s = 0; s < 4; ++s) gm.SortHand(s);
    for (int s = 0; s < 4; ++s) db.SetHandCards(gm.players[s].cards, s);
    db.ResetFieldCards();
    db.ResetHandCards();
    db.SetScore(0, 0);
    // No number of hands is stored, so it reads as 3 and one point leaves the match open.
    db.SetResult(1, 0);
    db.SetHokmPlayer(2);
    db.SetCurrentPlayer(2);
    for (int s = 0; s < 4; ++s) {
      db.SetMaxOfCards(s, 12);
      db.SetTypesGone(s, 0);
    }
    db.SetResumeOn();
  }
  // Plays seat 2's first card onto the stored trick, as the table saves it.
  void PlayFirstCard() {
    // The card is copied before the erase, which would leave a reference pointing at the next
    // card.
    const CardId c = gm.players[2].cards[0];
    gm.players[2].cards.erase(gm.players[2].cards.begin());
    db.AddCardToField(false, {c, 2});
    db.SetHandCards(gm.players[2].cards, 2);
    db.SetTypesGone(SuitIndex(c.type), 1);
    // The stored maximum starts at 12, so a lower card leaves it as it is; only when 12 itself
    // goes must the next highest be looked up.
    if (c.number == 12) db.SetMaxOfCards(SuitIndex(c.type), gm.HighestInHands(c.type));
  }
};

TEST_F(SavedDeal, ResumesWithAllCardsInPlace) {
  ASSERT_TRUE(db.HasResume());
  PlayFirstCard();
  db.SetCurrentPlayer(2);  // stale: the trick tells who plays next
  ASSERT_TRUE(db.HasResume());
  Table other;
  auto saved = db.LoadData(other);
  ASSERT_TRUE(saved);
  // Seat 2 played the only card, so (2 + 1) % 4 = 3 moves next, although the stored entry says 2.
  EXPECT_EQ(saved->current, 3);
  EXPECT_EQ(saved->result[0], 1);
  ASSERT_EQ(other.fieldCards.size(), 1u);
  EXPECT_EQ(other.players[2].cards.size(), 12u);
  EXPECT_EQ(other.fieldCards[0].seat, 2);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(other.players[s].cards, gm.players[s].cards) << s;
}

// Each case breaks one rule of a save that is otherwise good, so that the discard can be put down
// to that rule.
TEST_F(SavedDeal, InconsistentSavesAreDiscardedWithALogLine) {
  const struct {
    const char* name;
    std::function<void(SavedDeal&)> corrupt;
  } cases[] = {
      {"card twice",
       [](SavedDeal& t) {
         // The card also stays in seat 0's hand, so it is found twice.
         t.db.AddCardToField(false, {t.gm.players[0].cards[0], 0});
       }},
      {"card missing",
       [](SavedDeal& t) {
         auto hand = t.gm.players[1].cards;
         hand.pop_back();
         t.db.SetHandCards(hand, 1);
       }},
      {"garbage entry", [](SavedDeal& t) { t.prefs.SetString("FieldCards", "zz/p9/99*"); }},
      {"entry without end", [](SavedDeal& t) { t.prefs.SetString("FieldCards", "de/p0/1"); }},
      {"trick out of turn",
       [](SavedDeal& t) {
         t.PlayFirstCard();
         // Seat 0 follows seat 2 where seat 3 is due. The card leaves the hand below, so all 52
         // are still there once and only the order is wrong.
         t.db.AddCardToField(false, {t.gm.players[0].cards[0], 0});
         auto hand = t.gm.players[0].cards;
         hand.erase(hand.begin());
         t.db.SetHandCards(hand, 0);
       }},
      {"pile without trick count", [](SavedDeal& t) { t.prefs.SetString("ScorePlayers", "10"); }},
      {"record of play stale",
       [](SavedDeal& t) {
         t.PlayFirstCard();
         // The ^ 1 picks a neighbouring suit, 0 with 1 or 2 with 3. With one card played no suit
         // can have 5 gone, so the entry is wrong whichever suit it hits.
         t.db.SetTypesGone(SuitIndex(t.gm.players[2].cards[0].type) ^ 1, 5);
       }},
      {"missing record of play",
       [](SavedDeal& t) {
         t.PlayFirstCard();
         // Missing counts read as 0, which disagrees with the one card on the table.
         for (int s = 0; s < 4; ++s) t.prefs.DeleteKey("TypesGone" + std::to_string(s));
       }},
      {"number pair not digits", [](SavedDeal& t) { t.prefs.SetString("Result", "1x"); }},
      {"match already over", [](SavedDeal& t) { t.db.SetResult(2, 1); }},
      {"seat out of range", [](SavedDeal& t) { t.db.SetHokmPlayer(7); }},
      {"bad number of hands", [](SavedDeal& t) { t.db.SetDastCount(4); }},
  };
  for (const auto& c : cases) {
    // The cases change both the store and the table, so each starts from a new deal.
    SetUp();
    c.corrupt(*this);
    // Capturing starts after the damage is done, so the line must come from HasResume.
    LogCapture log;
    EXPECT_FALSE(db.HasResume()) << c.name;
    EXPECT_TRUE(log.Contains("Saved game discarded")) << c.name;
    EXPECT_FALSE(db.HasResumeFlag()) << c.name;
    // A second call finds the flag already off and must not offer the save again.
    EXPECT_FALSE(db.HasResume()) << c.name;
    // SetUp does not write every key, so an entry such as the number of hands would otherwise
    // reach the next case.
    prefs.DeleteAll();
  }
}

TEST_F(SavedDeal, AnEmptyTableResumesBetweenHands) {
  // SetUp left the trick, piles and trick counts empty, so clearing the hands gives the undealt
  // table stored between hands.
  for (int s = 0; s < 4; ++s) db.SetHandCards({}, s);
  ASSERT_TRUE(db.HasResume());
  Table other;
  auto saved = db.LoadData(other);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->betweenHands);
  EXPECT_EQ(saved->hakem, 2);
}

}  // namespace
}  // namespace hokm
