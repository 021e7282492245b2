/*
 * Drives the match settings screen without any UI: tests press buttons by calling methods, then
 * read the labels, the button flags and the shared MatchChoice. The fixture wires the screen's
 * hooks to counters and a language flag. Hands step through 3, 5 and 7, difficulty through 0 to 3.
 * The last test covers the functions that turn a choice code into a game type and trump, and a
 * difficulty into seat levels, fees and prizes.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/table/match_settings.h"

namespace hokm {
namespace {

class RecordingAds : public AdService {
 public:
  void HideBanner() override { ++hides; }
  int hides = 0;
};

// Member order matters: choice, ads and the counters come before screen, so they exist when it is
// built and outlive it when the fixture is destroyed.
struct GsettingFixture : ::testing::Test {
  MatchChoice choice;
  RecordingAds ads;
  bool farsi = false;
  int sounds = 0, discards = 0, fades = 0;
  // The empty braces leave the third hook unset, and the screen must work without it.
  GsettingCntrl screen{choice, GsettingHooks{[this] { return farsi; },
                                             [this] { ++sounds; },
                                             {},
                                             [this] { ++discards; },
                                             [this] { ++fades; },
                                             &ads}};
};

TEST_F(GsettingFixture, ShowResetsToThreeHandsEasyWhateverTheLastMatchUsed) {
  choice.dastCount = 7;
  choice.gameDifficulty = 2;
  choice.isOnline = true;
  // The indices are made stale as well as the choice, so Show has to reset both; a leftover index
  // of 2 would mean 7 hands.
  screen.currdastindx = 2;
  screen.currsakhtiindx = 2;
  screen.Show(true);
  EXPECT_EQ(screen.txtdast, "3");
  EXPECT_EQ(screen.txtsakhti, "Easy");
  EXPECT_EQ(choice.dastCount, 3);
  EXPECT_EQ(choice.gameDifficulty, 0);
  EXPECT_FALSE(screen.btnsakhtiprev);
  EXPECT_FALSE(screen.btndastprev);
  EXPECT_TRUE(screen.btnsakhtinext);
  EXPECT_TRUE(screen.btndastnext);

  screen.StartGame();
  EXPECT_EQ(choice.dastCount, 3);
  EXPECT_EQ(choice.gameDifficulty, 0);
  // This is the flag that was passed to Show; the next test passes false and expects false here.
  EXPECT_TRUE(choice.isGameWithSaras);
  EXPECT_FALSE(choice.isOnline);
  EXPECT_EQ(discards, 1);
  EXPECT_EQ(fades, 1);
  EXPECT_EQ(ads.hides, 1);
  // The count spans the whole test, one Show and one StartGame together.
  EXPECT_EQ(sounds, 2);
}

TEST_F(GsettingFixture, StepButtonsFollowTheIndex) {
  screen.Show(false);
  screen.NextSakhti();
  screen.NextSakhti();
  EXPECT_EQ(screen.txtsakhti, "Hard");
  EXPECT_EQ(choice.gameDifficulty, 2);
  EXPECT_TRUE(screen.btnsakhtinext);  // the Expert level is above
  screen.NextSakhti();
  EXPECT_EQ(screen.txtsakhti, "Expert");
  EXPECT_EQ(choice.gameDifficulty, 3);
  EXPECT_FALSE(screen.btnsakhtinext);
  EXPECT_TRUE(screen.btnsakhtiprev);
  screen.PrevSakhti();
  EXPECT_EQ(screen.txtsakhti, "Hard");
  EXPECT_TRUE(screen.btnsakhtinext);
  screen.PrevSakhti();
  EXPECT_EQ(screen.txtsakhti, "Normal");
  EXPECT_EQ(choice.gameDifficulty, 1);
  EXPECT_TRUE(screen.btnsakhtinext);
  screen.PrevSakhti();
  EXPECT_FALSE(screen.btnsakhtiprev);

  // Two steps lead from 3 over 5 to 7, the last value, where the up button must go off.
  screen.NextDast();
  screen.NextDast();
  EXPECT_EQ(screen.txtdast, "7");
  EXPECT_EQ(choice.dastCount, 7);
  EXPECT_FALSE(screen.btndastnext);
  screen.PrevDast();
  screen.PrevDast();
  EXPECT_EQ(choice.dastCount, 3);
  EXPECT_FALSE(screen.btndastprev);
  EXPECT_TRUE(screen.btndastnext);
  screen.StartGame();
  EXPECT_FALSE(choice.isGameWithSaras);
}

// Both cycling buttons wrap from the last value to the first, with nothing below to step to.
TEST_F(GsettingFixture, CyclingWrapsAndDisablesTheDownButton) {
  screen.Show(false);
  const char* levels[] = {"Normal", "Hard", "Expert", "Easy", "Normal"};
  const int hands[] = {5, 7, 3, 5, 7};
  for (int i = 0; i < 5; ++i) {
    screen.Sakhti();
    screen.Dast();
    EXPECT_EQ(screen.txtsakhti, levels[i]);
    EXPECT_EQ(choice.dastCount, hands[i]);
    // The down button is off only at the first value. Easy comes round at i == 3 and three hands
    // at i == 2, because the cycles are four and three values long.
    EXPECT_EQ(screen.btnsakhtiprev, i != 3) << i;
    EXPECT_EQ(screen.btndastprev, i != 2) << i;
  }
}

TEST_F(GsettingFixture, LabelsInPersian) {
  // The language changes after the screen was built and no listener fires, so the screen must read
  // it again by itself.
  farsi = true;
  screen.Show(false);
  EXPECT_EQ(screen.txtsakhti, "آسان");
  screen.NextSakhti();
  EXPECT_EQ(screen.txtsakhti, "معمولی");
  screen.NextSakhti();
  EXPECT_EQ(screen.txtsakhti, "سخت");
  screen.NextSakhti();
  EXPECT_EQ(screen.txtsakhti, "حرفه‌ای");
}

// The screen follows a language change while it is open, and stops listening when it goes.
TEST(GsettingLangTest, FollowsLanguageChangesWhileItLives) {
  MatchChoice choice;
  bool farsi = false;
  std::function<void()> listener;
  std::optional<uint64_t> removed;
  GsettingHooks hooks;
  hooks.readFarsi = [&] { return farsi; };
  // Keeps the screen's callback so that the test can fire it by hand, and gives out 42 as the id
  // expected back on removal.
  hooks.addLangListener = [&](std::function<void()> l) {
    listener = std::move(l);
    return uint64_t{42};
  };
  hooks.removeLangListener = [&](uint64_t id) { removed = id; };
  {
    GsettingCntrl screen(choice, hooks);
    ASSERT_TRUE(listener);
    EXPECT_FALSE(screen.isfarsi);
    screen.Show(false);
    farsi = true;
    listener();
    EXPECT_TRUE(screen.isfarsi);
    screen.NextSakhti();
    EXPECT_EQ(screen.txtsakhti, "معمولی");
    // Nothing may be removed while the screen lives. Leaving the scope destroys it, and only then
    // must id 42 be handed back.
    EXPECT_FALSE(removed);
  }
  EXPECT_EQ(removed, 42u);
}

TEST(VariantTest, ChoiceCodesAndSeatLevels) {
  // Codes 0 to 3 are hokm with a fixed trump and 4 to 6 the games without one; 7 and -1 lie
  // outside the range and must give none for both.
  const struct {
    int choice;
    GameType type;
    CardType trump;
  } rows[] = {{0, GameType::hokm, CardType::Del},      {1, GameType::hokm, CardType::Pik},
              {2, GameType::hokm, CardType::Khesht},   {3, GameType::hokm, CardType::Khaj},
              {4, GameType::saras, CardType::None},    {5, GameType::naras, CardType::None},
              {6, GameType::taknaras, CardType::None}, {7, GameType::none, CardType::None},
              {-1, GameType::none, CardType::None}};
  for (const auto& r : rows) {
    EXPECT_EQ(GameTypeForChoice(r.choice), r.type) << r.choice;
    EXPECT_EQ(TrumpForChoice(r.choice), r.trump) << r.choice;
  }
  // Rows are the difficulty and columns the seat. Seat 2 plays Hard at each difficulty, so it is
  // stronger than the others in an Easy match and weaker in an Expert one. Column 0 is not
  // checked, as the loop starts at seat 1.
  const AIDiff levels[4][4] = {{AIDiff::Easy, AIDiff::Easy, AIDiff::Hard, AIDiff::Easy},
                               {AIDiff::Normal, AIDiff::Normal, AIDiff::Hard, AIDiff::Normal},
                               {AIDiff::Hard, AIDiff::Hard, AIDiff::Hard, AIDiff::Hard},
                               {AIDiff::Expert, AIDiff::Expert, AIDiff::Hard, AIDiff::Expert}};
  for (int g = 0; g < 4; ++g)
    for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(SeatDifficulty(g, seat), levels[g][seat]);
  // The Expert level costs and wins what the Hard level does.
  const int fees[] = {0, 200, 600, 600}, prizes[] = {100, 400, 1000, 1000};
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(OfflineMatchFee(g), fees[g]);
    EXPECT_EQ(OfflineMatchPrize(g), prizes[g]);
  }
}

}  // namespace
}  // namespace hokm
