/*
 * Lays out small tables by card name and checks which card a computer player picks from them. A
 * table of rows covers the main decision lists of the Easy, Normal and Hard levels; the tests
 * after it cover state that a row cannot express, such as recorded voids, suit counts and the
 * trump-drawing mode. In each test Setup rebuilds the hands, the trick and the record of play,
 * then Play or Ai sets the level and asks the player at seat `me_`. Setup also wipes voids, suit
 * counts and the mode, so a test that needs them sets them after Setup and before asking.
 */
#include <set>

#include "engine/ai/tests/ai_fixture.h"

namespace hokm::testing_ai {
namespace {

constexpr AIDiff E = AIDiff::Easy, N = AIDiff::Normal, H = AIDiff::Hard;

// One decision: the table as it stands when `me` must play, and the card that the level should
// choose. The fields are in the order in which the rows list them.
struct Case {
  const char* what;
  AIDiff diff;
  // Seat to play, 0 to 3. The partner sits at me + 2 and the opponents at me + 1 and me + 3, all
  // modulo 4, so for seat 1 the partner is seat 3.
  int me;
  const char* trump;
  // Indexed by seat, and without the cards already in the trick. The highest card of each suit is
  // worked out from these hands alone: with KH on the table and QH the best heart still held, the
  // heart maximum is the queen, which is what makes the king an unbeatable lead.
  std::array<std::string, 4> hands;
  // Oldest card first, empty when `me` leads. Setup deals the seats backwards from `me`: for seat
  // 3 and "9H KH 5H" the cards belong to seats 0, 1 and 2, so the king is the partner's.
  const char* trick;
  // Compared by name and not by index, because Setup sorts the hand and the position in the row's
  // text need not survive.
  const char* expected;
  // Rows with a trump leave this out. A no-trump row has to give both "none" as the trump and the
  // variant here, since the variant decides how the ranks are ordered.
  GameType game = GameType::hokm;
};

// Trump is spades unless a row says otherwise. The trick was played by the seats before `me`.
// clang-format off
const Case kCases[] = {
    // Easy.
    {"easy leads its first master",
     E, 1, "S", {"AH 2D", "KH 5H AC 3D", "4C 5D", "6D 7D"}, "", "AC"},
    {"easy follows high without the master",
     E, 1, "S", {"AH 9D", "QH 4H 3C", "KH 5D", "6D"}, "2H", "QH"},
    // Normal, leading.
    {"normal leads a plain master before a trump master",
     N, 1, "S", {"AH 3D", "AS KH AC 2D", "4C 5D", "6D 7D 2S"}, "", "AC"},
    {"normal leads low into the partner's master",
     N, 1, "S", {"AH 4C", "KH 7D 3D", "5C 6C", "AD 2S"}, "", "3D"},
    {"normal with only trumps leads its master trump",
     N, 1, "S", {"KS 2H", "AS 9S", "3H", "4H"}, "", "AS"},
    {"normal discards when the partner has no trump",
     N, 1, "S", {"AH AC", "KH 5H 8C", "AD QC", "2D 3D"}, "", "5H"},
    {"normal opens a suit for the partner to ruff",
     N, 1, "S", {"AH QC", "KH 5H 9C 4C", "KC AD", "2S 3D"}, "", "4C"},
    {"normal feeds the partner's master before opening a ruff",
     N, 1, "S", {"QH 6D", "KH 3H 5C 2S", "AH 4C", "AC 3S"}, "", "5C"},
    {"normal discards when no lead helps the partner",
     N, 1, "S", {"QH 6D", "KH 3H 9C 2S", "AH AC", "3S 4H 5C"}, "", "9C"},
    // Normal, following.
    {"normal 4th ducks under a winning partner",
     N, 3, "S", {"2C", "3C", "4C", "AH 3H"}, "9H KH 5H", "3H"},
    {"normal 4th wins with its lowest winner",
     N, 3, "S", {"2C", "3C", "4C", "AH QH 3H"}, "9H 5H JH", "QH"},
    {"normal 4th plays low when it cannot win",
     N, 3, "S", {"2C", "3C", "4C", "QH 3H"}, "9H 5H KH", "3H"},
    {"normal 3rd leaves an unbeatable lead alone",
     N, 2, "S", {"2C", "3C", "QH 3H", "4C"}, "KH 5H", "3H"},
    {"normal 3rd overtakes while a higher card is out",
     N, 2, "S", {"2C", "3C", "AH 3H", "4C"}, "KH 5H", "AH"},
    {"normal 2nd ducks under the partner's master",
     N, 1, "S", {"2D", "KH 3H", "4C", "AH 2C"}, "5H", "3H"},
    {"normal 2nd plays high over the partner's card",
     N, 1, "S", {"2D", "KH 3H", "AH 4C", "QH 2C"}, "5H", "KH"},
    {"normal 2nd plays low under the partner's higher card",
     N, 1, "S", {"2D", "JH 3H", "AH 4C", "QH 2C"}, "5H", "3H"},
    {"normal 2nd leaves the trick to a ruffing partner",
     N, 1, "S", {"2D", "KH 3H", "AH 4C", "2S 2C"}, "5H", "3H"},
    {"normal 2nd plays X when the partner can neither follow nor ruff",
     N, 1, "S", {"2D", "KH 3H", "AH 4C", "2C"}, "5H", "KH"},
    {"normal 2nd plays X when the first opponent cannot follow either",
     N, 1, "S", {"2D", "KH 3H", "4C", "2S 2C"}, "5H", "KH"},
    {"normal discards on a trump lead",
     N, 1, "S", {"2D", "KH 8C 9C", "3D", "4D"}, "5S", "8C"},
    {"normal ruffs 2nd with its lowest trump",
     N, 1, "S", {"2D", "2S 9S 8C", "3D", "4D"}, "5H", "2S"},
    {"normal overruffs 4th",
     N, 3, "S", {"2D", "3D", "4D", "4S 8S QS 2C"}, "5H 9H 7S", "8S"},
    {"normal 3rd discards on a holding lead",
     N, 2, "S", {"2C", "3C", "2S 8C 9D", "4C"}, "KH 5H", "9D"},
    {"normal 4th discards under a winning partner",
     N, 3, "S", {"2C", "3C", "4C", "2S 8C QD"}, "9H KH 5H", "8C"},
    {"normal discards when it cannot beat a ruff",
     N, 3, "S", {"2D", "3D", "4D", "4S 2C"}, "5H 9H 7S", "2C"},
    // Hard, leading.
    {"hard draws trumps with a run of three top trumps",
     H, 1, "S", {"JS 3H", "AS KS QS 9S 8S 7S 2H", "TS 4H", "6S 5H"}, "", "AS"},
    {"hard with five trumps does not draw",
     H, 1, "S", {"AH", "AS KS QS JS TS 2H 3C", "KC 4C", "9S 5D"}, "", "2H"},
    {"hard draws from the highest trump still out",
     H, 1, "S", {"AH", "KS QS JS 9S 8S 7S 2H", "TS 4H", "6S 5H"}, "", "KS"},
    {"hard does not draw with a broken run",
     H, 1, "S", {"AH", "AS KS JS 9S 8S 7S 2H", "QS 4H", "6S 5H"}, "", "2H"},
    {"hard with only trumps leads its master trump",
     H, 1, "S", {"KS 2D", "AS 5S", "3D 4D", "2H 3H"}, "", "AS"},
    {"hard discards when the partner has no trump, before opening a ruff",
     H, 1, "S", {"QH AC", "KH 3H 5C 2S", "AH 4C 9S", "2D 3D"}, "", "5C"},
    {"hard opens a ruff before feeding the partner's master",
     H, 1, "S", {"QH 6D", "KH 3H 5C 2S", "AH 4C", "AC 3S"}, "", "3H"},
    {"hard feeds the partner's master when no ruff is open",
     H, 1, "S", {"QH 6D", "KH 3H 5C 2S", "AH 4C", "AC 3S 4H"}, "", "5C"},
    // Hard, following.
    {"hard 4th ducks under a winning partner too",
     H, 3, "S", {"2C", "3C", "4C", "AH 3H"}, "9H KH 5H", "3H"},
    {"hard 4th plays low once the trick is trumped",
     H, 3, "S", {"2C", "3C", "4C", "AH 3H"}, "5H 9H 7S", "3H"},
    {"hard 4th wins with its lowest winner",
     H, 3, "S", {"2C", "3C", "4C", "AH QH 3H"}, "9H 5H JH", "QH"},
    {"hard 3rd leaves an unbeatable lead alone",
     H, 2, "S", {"2C", "3C", "QH 3H", "4C"}, "KH 5H", "3H"},
    {"hard 3rd reads the hand of the opponent who has played",
     H, 2, "S", {"2D", "KH 3C", "AH 3H", "2C 4C"}, "QH 5H", "AH"},
    {"hard 3rd keeps its ace when no opponent can beat the lead",
     H, 2, "S", {"2C", "3C", "AH 3H", "4C"}, "KH 5H", "3H"},
    {"hard 3rd covers a lead the first opponent can beat",
     H, 2, "S", {"2C", "3C", "AH 3H", "KH 4C"}, "QH 5H", "AH"},
    {"hard 2nd takes with a master",
     H, 1, "S", {"2D", "AH 3H", "KH 4C", "9H 2C"}, "5H", "AH"},
    {"hard 2nd cashes its master over a ruffing partner",
     H, 1, "S", {"2D", "AH 3H", "KH 4C", "2S 2C"}, "5H", "AH"},
    {"hard 2nd leaves the trick to a ruffing partner",
     H, 1, "S", {"2D", "KH 3H", "AH 4C", "2S 2C"}, "5H", "3H"},
    {"hard 2nd plays X when the partner can neither follow nor ruff",
     H, 1, "S", {"2D", "KH 3H", "AH 4C", "2C"}, "5H", "KH"},
    {"hard 2nd plays low when X is no master",
     H, 1, "S", {"2D", "KH 3H", "AH 4C", "9H 2C"}, "5H", "3H"},
    {"hard discards on a trump lead",
     H, 1, "S", {"2D", "KH 8C 9C", "3D", "4D"}, "5S", "8C"},
    {"hard ruffs 2nd with its lowest trump",
     H, 1, "S", {"2D", "9S 3S 8C", "AH", "4D"}, "5H", "3S"},
    {"hard 4th discards under a winning partner",
     H, 3, "S", {"2C", "3C", "4C", "2S 8C QD"}, "9H KH 5H", "8C"},
    {"hard 3rd overruffs a trick the partner has lost",
     H, 2, "S", {"2C", "3C", "3S 8S 8C", "4C"}, "5H 7S", "8S"},
    {"hard 3rd discards when the first opponent can ruff",
     H, 2, "S", {"2C", "3C", "3S 8C 9D", "2S 4C"}, "KH 5H", "9D"},
    {"hard 3rd ruffs low while a higher card is out",
     H, 2, "S", {"2C", "3C", "3S 7S 8C 9D", "AH 4C"}, "KH 5H", "3S"},
    {"hard 3rd discards on an unbeatable lead",
     H, 2, "S", {"2C", "3C", "3S 7S 8C 9D", "QH 4C"}, "KH 5H", "9D"},
    {"hard 4th overruffs",
     H, 3, "S", {"2D", "3D", "4D", "4S 8S QS 2C"}, "5H 9H 7S", "8S"},
    // A single card of the led suit is followed with even when it is the lowest of the suit.
    {"easy follows with its only card, a two",
     E, 1, "S", {"2D", "2H AC KS", "AH", "QH"}, "5H", "2H"},
    {"normal follows with its only card, a two",
     N, 1, "S", {"2D", "2H AC KS", "AH", "QH"}, "5H", "2H"},
    {"hard follows with its only card, a two",
     H, 1, "S", {"2D", "2H AC KS", "AH", "QH"}, "5H", "2H"},
    {"hard follows with its only card, the naras ace",
     H, 1, "none", {"2D", "AH 2C 3D", "2H", "KH"}, "5H", "AH", GameType::naras},
    // Effective ranks decide who wins the trick and which card beats it.
    {"normal 4th beats a naras trick by effective rank",
     N, 3, "none", {"2C", "3C", "4C", "2H 4H QH"}, "9H KH 5H", "4H", GameType::naras},
};
// clang-format on

// A row that names a card twice lays out an impossible table and proves nothing.
bool NamesEachCardOnce(const Case& c) {
  std::set<std::string> seen;
  // The spaces keep the last card of one hand apart from the first card of the next. An empty hand
  // or trick adds only blanks, which the extraction below skips.
  std::istringstream in(c.hands[0] + " " + c.hands[1] + " " + c.hands[2] + " " + c.hands[3] + " " +
                        c.trick);
  // insert reports false in `second` when the name is already in the set, so the first repeated
  // card ends the check.
  for (std::string name; in >> name;)
    if (!seen.insert(name).second) return false;
  return true;
}

// Runs the rows in order on one fixture. They do not affect each other's layout, because Setup
// replaces the hands, trick and records each time.
TEST_F(AiTable, CascadeChoosesTheExpectedCard) {
  for (const Case& c : kCases) {
    // A malformed row stops the whole test, while a wrong choice below is only recorded and the
    // remaining rows still run.
    ASSERT_TRUE(NamesEachCardOnce(c)) << c.what;
    Setup(c.me, c.trump, c.hands, c.trick, c.game);
    EXPECT_EQ(Play(c.diff), c.expected) << c.what;
  }
}

// Seat 1 has no heart to follow with and there is no trump to ruff with, so the choice is purely a
// discard. The same three cards give different answers because naras turns the ranks round: the
// two is lowest in saras but beats the five and the king in naras.
TEST_F(AiTable, VoidInNoTrumpHandThrowsLowestByVariant) {
  for (AIDiff d : {N, H}) {
    Setup(1, "none", {"2H", "KC 2D 5C", "3H", "4H"}, "5H", GameType::saras);
    EXPECT_EQ(Play(d), "2D");
    Setup(1, "none", {"2H", "KC 2D 5C", "3H", "4H"}, "5H", GameType::naras);
    EXPECT_EQ(Play(d), "KC");  // the king is the second lowest card in naras
  }
}

// Follows the mode flag through three layouts: switched on by a strong trump run, then switched
// off for two different reasons. The callback records the changes that the player itself makes.
TEST_F(AiTable, HardTrumpDrawingEntersStoresAndLeaves) {
  Setup(1, "S", {"JS 3H", "AS KS QS 9S 8S 7S 2H", "TS 4H", "6S 5H"});
  std::vector<bool> stored;
  // The reference stays good over the later Setup calls, which reset fields of the players in the
  // array but do not replace them. The callback set below survives for the same reason.
  AI& ai = Ai(H);
  ai.onHokmlazemChanged = [&](bool on) { stored.push_back(on); };
  EXPECT_EQ(NameAt(ai.getNextCardToPlaceIndex(View())), "AS");
  EXPECT_TRUE(ai.hokmlazem);

  // The ace is gone and an opponent now holds the highest trump out: the mode ends.
  Setup(1, "S", {"JS 3H", "KS QS 9S 8S 7S 2H", "AS 4H", "6S 5H"});
  // Setup has just cleared the flag and put the level back to Easy, so both are set again here.
  // Writing the field directly does not run the callback, so `stored` gains nothing from this
  // line.
  Ai(H).hokmlazem = true;
  // Seat 2 now holds the ace, so the run from the king down no longer starts at the highest trump
  // out and the king must not be led.
  EXPECT_NE(NameAt(ai.getNextCardToPlaceIndex(View())), "KS");
  EXPECT_FALSE(ai.hokmlazem);
  // Checked before the last layout, so the list holds just one entry for entering the mode and one
  // for leaving it.
  EXPECT_EQ(stored, (std::vector<bool>{true, false}));

  // With no trump left at all the mode ends too, and the lead goes on down the list.
  Setup(1, "S", {"KS 4C", "AH 3C", "QS 4H", "6S 5H"});
  Ai(H).hokmlazem = true;
  EXPECT_EQ(NameAt(ai.getNextCardToPlaceIndex(View())), "AH");
  EXPECT_FALSE(ai.hokmlazem);
}

// Both aces are masters, so only the count of each suit already played separates them. With hearts
// and clubs at 1 each the later suit wins and AC is led; with hearts at 0 and clubs at 2 the less
// played hearts win and AH is led.
TEST_F(AiTable, HardLeadsMasterOfLeastPlayedSuitLaterOnTies) {
  Setup(1, "S", {"2D", "AH AC 3D", "4D", "5D"});
  table.typesGone = {1, 0, 0, 1};
  EXPECT_EQ(Play(H), "AC");
  table.typesGone = {0, 0, 0, 2};
  EXPECT_EQ(Play(H), "AH");
}

// No lead helps the partner here: seat 3 holds every suit that seat 1 has and no plain master.
// Both levels therefore fall through to a discard, which is where they differ.
TEST_F(AiTable, OnlyTheHardLeadDiscardAvoidsOpponentsVoids) {
  Setup(1, "S", {"QH 6D", "KH 3H 9C 2S", "AH AC", "3S 4H 5C"});
  // Only the record says that seat 2 is out of clubs; its hand still has AC. The different answers
  // below therefore come from the record.
  table.players[2].nadare[SuitIndex(CardType::Khaj)] = true;
  EXPECT_EQ(Play(N), "9C");  // the follower's discard: shortest suit
  EXPECT_EQ(Play(H), "3H");  // the lead discard keeps off the suit the opponent is void in
}

// The two tricks are the two ways to reach a free choice: seat 1 has no diamond to follow 5D, and
// on lead it holds no master because the three aces of its suits are elsewhere.
TEST_F(AiTable, EasyPlaysAnyCardWhenVoidOrWithoutAMasterToLead) {
  for (const char* trick : {"5D", ""}) {
    Setup(1, "S", {"AH 2D", "KH 3H 9C 4S", "AC AS", "QH"}, trick);
    std::set<std::string> seen;
    // With equal odds a given card would be missed in all 64 draws about once in a hundred
    // million, (3/4)^64, and the fixture starts its generator from a fixed seed.
    for (int i = 0; i < 64; ++i) seen.insert(Play(E));
    EXPECT_EQ(seen.size(), 4u) << trick;
  }
}

// The hands are those of the row where Hard takes with AH. The recorded heart void of seat 2, the
// next to play, is the only difference, and it turns the answer to 3H.
TEST_F(AiTable, HardSecondSeatRespectsFirstOpponentsVoid) {
  Setup(1, "S", {"2D", "AH 3H", "KH 4C", "9H 2C"}, "5H");
  table.players[2].nadare[SuitIndex(CardType::Del)] = true;
  EXPECT_EQ(Play(H), "3H");
}

// Compares two discard searches on the same hand: findweakestcard, used when following, ignores
// recorded voids, while findweakestcardstart, used when leading, avoids suits in which an opponent
// is void. With JH 9C 8C 3S and a heart void at seat 2 the first still gives JH and the second
// moves to 8C.
TEST_F(AiTable, DiscardsPreferShortSuitsAndSmallCards) {
  struct Row {
    const char* hand;
    int voidInHeartsSeat;  // -1 nobody; seat 1 plays, so 2 is its first opponent, 0 its second
    const char* weakest;
    const char* weakestStart;
  };
  const Row rows[] = {
      {"JH 9C 8C 3S", -1, "JH", "JH"},     // short suit, small enough, trumps to spare
      {"JH 9C 8C 3S", 2, "JH", "8C"},      // leading avoids a suit an opponent is void in
      {"JH 9C 8C 3S", 0, "JH", "8C"},      // ... either opponent
      {"QH 9C 8C 3S", -1, "8C", "8C"},     // a queen is kept: lowest plain card instead
      {"9H 3C 8C", -1, "3C", "3C"},        // no trump: lowest plain card
      {"QS 3S 9S", -1, "3S", "3S"},        // only trumps
      {"QH 5H 9C 4C 3S", -1, "5H", "5H"},  // equal lengths: the lower suit number
      {"QH 5H 5C QD", -1, "5H", "5H"},     // equal lowest ranks: the first in hand order
  };
  for (const Row& r : rows) {
    Setup(1, "S", {"2D", r.hand, "4D", "5D"});
    for (int seat : {0, 2}) table.players[seat].nadare[SuitIndex(CardType::Del)] = false;
    if (r.voidInHeartsSeat >= 0)
      table.players[r.voidInHeartsSeat].nadare[SuitIndex(CardType::Del)] = true;
    // Both searches are asked directly, without going through a level's decision list, so a row
    // tests the search alone.
    EXPECT_EQ(NameAt(Ai(N).findweakestcard()), r.weakest) << r.hand;
    EXPECT_EQ(NameAt(Ai(N).findweakestcardstart()), r.weakestStart) << r.hand;
  }
}

// Fixes what each search returns when it finds a card and when it does not. Against the ten, KH is
// the lowest heart that wins; against the ace no heart wins, so findweakeststrongindex falls back
// to 3H and findweakeststrongindex2 gives -1. A small trump counts as beating the ten of hearts,
// hence 4S.
TEST_F(AiTable, HandSearches) {
  Setup(1, "S", {"2D", "KH 9H 3H 4S", "4D", "5D"}, "TH");
  AI& ai = Ai(N);
  const Player& me = table.players[1];
  const CardId ten = Named("TH");
  EXPECT_EQ(NameAt(ai.findstrongestindex(CardType::Del, me)), "KH");
  EXPECT_EQ(NameAt(ai.findweakestindex(CardType::Del, me)), "3H");
  EXPECT_EQ(NameAt(ai.findweakeststrongindex(CardType::Del, me, ten)), "KH");
  EXPECT_EQ(NameAt(ai.findweakeststrongindex(CardType::Del, me, Named("AH"))), "3H");
  EXPECT_EQ(ai.findweakeststrongindex2(CardType::Del, me, Named("AH")), -1);
  EXPECT_EQ(NameAt(ai.findweakeststrongindex2(CardType::Pik, me, ten)), "4S");
  EXPECT_EQ(ai.findweakestindex(CardType::Khaj, me), -1);
  EXPECT_EQ(ai.findstrongestindex(CardType::Khaj, me), -1);
}

// -1 stands for no choice, so callers must test for it before using the result as an index.
TEST_F(AiTable, UnknownDifficultyAndEmptyHandGiveMinusOne) {
  Setup(1, "S", {"2D", "KH", "4D", "5D"});
  // One past the highest level. Seat 1 does hold a card here, so the -1 can only come from the
  // level.
  EXPECT_EQ(Ai(static_cast<AIDiff>(kMaxDifficulty + 1)).getNextCardToPlaceIndex(View()), -1);
  Setup(1, "S", {"2D", "", "4D", "5D"});
  for (AIDiff d : {E, N, H, AIDiff::Expert}) EXPECT_EQ(Ai(d).getNextCardToPlaceIndex(View()), -1);
  EXPECT_EQ(Ai(N).GetRandomNextCard(View()), -1);
}

}  // namespace
}  // namespace hokm::testing_ai
