#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ai/expert_player.h"
#include "engine/rules/card_notation.h"
#include "engine/tests/flow_table_fixture.h"

namespace hokm {
namespace {
using flowtest::AllCardsOnce;
using flowtest::ComputerSettings;
using flowtest::FlowTable;

struct Snapshot {
  int t1 = 0, t2 = 0, hakem = 0, tricks1 = 0, tricks2 = 0;
  GameType gameType = GameType::none;
  CardType hokm = CardType::None;
  bool started = false, finished = false;
  // Cards by suit and number: the snapshot outlives the table it was taken of.
  std::array<std::vector<CardId>, 4> hands;
  std::vector<CardId> trick;
};

std::vector<CardId> Ids(const std::vector<CardId>& cards) {
  return cards;
}
std::vector<CardId> Ids(const std::vector<PlayedCard>& cards) {
  std::vector<CardId> out;
  for (const PlayedCard& c : cards) out.push_back(c.card);
  return out;
}

Snapshot Take(const GameManager& gm) {
  Snapshot s;
  s.t1 = gm.table.team1GameScore;
  s.t2 = gm.table.team2GameScore;
  s.hakem = gm.table.hokmPlayerNumber;
  s.tricks1 = gm.table.team1Score;
  s.tricks2 = gm.table.team2Score;
  s.gameType = gm.table.gameType;
  s.hokm = gm.table.hokm;
  s.started = gm.isGameStarted;
  s.finished = gm.isGameFinished;
  for (int p = 0; p < 4; ++p) s.hands[p] = Ids(gm.table.players[p].cards);
  s.trick = Ids(gm.table.fieldCards);
  return s;
}

bool Holds(const std::vector<CardId>& list, const CardId& c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

struct Coverage {
  int inHand = 0, betweenHands = 0, fourthCard = 0, noTrump = 0, fresh = 0;
};

// The match is closed after `cut` wake-ups of its clock and opened again on the same store.
void CutAndResume(const TableSettings& settings, uint64_t seed, int cut, Coverage& cov) {
  PlainPrefs prefs;
  Snapshot before;
  {
    FlowTable first(prefs, seed, settings);
    first.Start();
    for (int k = 0; k < cut && first.Step(); ++k) {
    }
    before = Take(*first.gm);
  }
  const bool resumable = prefs.GetInt("hasResume") == 1;
  FlowTable second(prefs, seed + 7777, settings);
  std::optional<Snapshot> restored;
  bool betweenHands = false;
  second.view.onEvent = [&](TableEvent e, int arg) {
    if (restored || !resumable) return;
    if (e == TableEvent::kTrumpImage && arg >= 0) restored = Take(*second.gm);
    if (e == TableEvent::kCrownParticle) {
      restored = Take(*second.gm);
      betweenHands = true;
    }
  };
  second.Start();
  second.Finish();
  const std::string at = "seed " + std::to_string(seed) + " cut " + std::to_string(cut);
  GameManager& gm = *second.gm;
  ASSERT_TRUE(gm.isGameEnded) << at;
  const int total = gm.table.team1GameScore + gm.table.team2GameScore;
  EXPECT_GE(total, settings.dastCount) << at;
  EXPECT_LT(total, settings.dastCount + 3) << at;
  EXPECT_EQ(prefs.GetInt("hasResume"), 0) << at;
  if (!resumable) {
    ++cov.fresh;
    return;
  }
  ASSERT_TRUE(restored) << at;
  const Snapshot& r = *restored;
  // Points and hakem are never lost nor counted twice.
  EXPECT_EQ(r.t1, before.t1) << at;
  EXPECT_EQ(r.t2, before.t2) << at;
  EXPECT_EQ(r.hakem, before.hakem) << at;
  if (betweenHands) {
    ++cov.betweenHands;
    return;
  }
  ++cov.inHand;
  EXPECT_TRUE(before.started && !before.finished) << at;
  EXPECT_EQ(r.gameType, before.gameType) << at;
  EXPECT_EQ(r.hokm, before.hokm) << at;
  if (r.gameType != GameType::hokm) ++cov.noTrump;
  // The trick is the one on the table, less a card still on its way to it, and never its
  // fourth card; a card not yet stored is back in its owner's hand.
  ASSERT_LE(r.trick.size(), 3u) << at;
  ASSERT_LE(r.trick.size(), before.trick.size()) << at;
  EXPECT_GE(r.trick.size() + 1, before.trick.size()) << at;
  if (before.trick.size() == 4) ++cov.fourthCard;
  for (size_t k = 0; k < r.trick.size(); ++k) EXPECT_EQ(r.trick[k], before.trick[k]) << at;
  for (int p = 0; p < 4; ++p) {
    for (const CardId& c : before.hands[p]) EXPECT_TRUE(Holds(r.hands[p], c)) << at;
    for (const CardId& c : r.hands[p])
      EXPECT_TRUE(Holds(before.hands[p], c) || Holds(before.trick, c)) << at;
  }
  const int beforeTricks = before.tricks1 + before.tricks2;
  const int restoredTricks = r.tricks1 + r.tricks2;
  if (before.trick.size() == 4)  // the winner may be counted already, not yet stored
    EXPECT_TRUE(restoredTricks == beforeTricks || restoredTricks + 1 == beforeTricks) << at;
  else
    EXPECT_EQ(restoredTricks, beforeTricks) << at;
}

TEST(FlowResumeTest, EveryCutPointResumesToALegalTableAndPlaysOn) {
  Coverage cov;
  const struct {
    uint64_t seed;
    int dast, difficulty;
    bool saras;
  } matches[] = {{11, 3, 2, true}, {12, 5, 0, true}, {13, 3, 1, false}};
  for (const auto& m : matches) {
    const TableSettings settings = ComputerSettings(m.dast, m.difficulty, m.saras);
    PlainPrefs prefs;
    FlowTable whole(prefs, m.seed, settings);
    whole.Start();
    int wakeups = 0;
    while (whole.Step()) ++wakeups;
    ASSERT_TRUE(whole.gm->isGameEnded);
    for (int cut = 1; cut < wakeups; ++cut) CutAndResume(settings, m.seed, cut, cov);
  }
  // Every kind of cut happened.
  EXPECT_GT(cov.fresh, 0);
  EXPECT_GT(cov.betweenHands, 0);
  EXPECT_GT(cov.inHand, 0);
  EXPECT_GT(cov.fourthCard, 0);
  EXPECT_GT(cov.noTrump, 0);
}

// A match at the Expert level, left mid-hand, comes back at the Expert level whatever the
// opener now asks for, and plays to its end.
TEST(FlowResumeTest, AnExpertMatchResumesAtTheExpertLevel) {
  solver::ExpertOptions quick;
  quick.budgetMs = 2;
  quick.maxSamples = 4;
  quick.tableBits = 12;
  ExpertPlayer::Instance().Configure(quick);
  PlainPrefs prefs;
  {
    FlowTable first(prefs, 21, ComputerSettings(3, kMaxDifficulty, false));
    first.Start();
    for (int k = 0; k < 60 && first.Step(); ++k) {
    }
    ASSERT_EQ(first.gm->ai[1].diff, AIDiff::Expert);
  }
  ASSERT_EQ(prefs.GetInt("hasResume"), 1);
  FlowTable second(prefs, 99, ComputerSettings(3, 0, false));
  second.Start();
  for (int k = 0; k < 5 && second.Step(); ++k) {
  }
  EXPECT_EQ(second.gm->settings.gameDifficulty, kMaxDifficulty);
  EXPECT_EQ(second.gm->ai[1].diff, AIDiff::Expert);
  EXPECT_EQ(second.gm->ai[2].diff, AIDiff::Hard);
  EXPECT_EQ(second.gm->ai[3].diff, AIDiff::Expert);
  second.Finish();
  EXPECT_TRUE(second.gm->isGameEnded);
  ExpertPlayer::Instance().Configure({});
}

}  // namespace
}  // namespace hokm
