#include "engine/ai/play_inference.h"

#include <array>

namespace hokm {
namespace {

// The factor for a play the Hard level would not have made: people and other levels do not
// play like it, so a mismatch makes a deal less likely, never impossible.
constexpr double kUnlikePlay = 0.25;

using Trick = std::array<PlayedCard, kSeatCount>;

std::vector<Trick> TricksOf(const std::vector<PlayedCard>& pile) {
  std::vector<Trick> out;
  for (size_t i = 0; i + kSeatCount <= pile.size(); i += kSeatCount)
    out.push_back({pile[i], pile[i + 1], pile[i + 2], pile[i + 3]});
  return out;
}

}  // namespace

PlayInference::PlayInference(const Table& table, int seat)
    : seat_(seat), gameType_(table.gameType), hokm_(table.hokm), hakem_(table.hokmPlayerNumber) {
  // Each team's pile keeps its tricks in order; the hakem led the first trick and the winner of
  // each trick led the next, which tells how the two piles interleave.
  // When both piles' next tricks were led by the same seat, either may have come first: try
  // one, and the other if the rest does not chain.
  const std::vector<Trick> piles[2] = {TricksOf(table.PileOf(1)), TricksOf(table.PileOf(2))};
  const int trickLeader = table.fieldCards.empty() ? -1 : table.fieldCards[0].seat;
  std::vector<const Trick*> order;
  auto chain = [&](auto&& self, size_t a, size_t b, int leader) -> bool {
    if (a == piles[0].size() && b == piles[1].size())
      return trickLeader < 0 || leader == trickLeader;
    for (int k = 0; k < 2; ++k) {
      size_t i = k == 0 ? a : b;
      if (i >= piles[k].size() || piles[k][i][0].seat != leader) continue;
      const Trick& t = piles[k][i];
      order.push_back(&t);
      int winner = t[findStrongestFieldCard(t.data(), kSeatCount, hokm_, gameType_)].seat;
      if (self(self, a + (k == 0), b + (k == 1), winner)) return true;
      order.pop_back();
    }
    return false;
  };
  if (!chain(chain, 0, 0, hakem_)) {
    usable_ = false;
    return;
  }
  for (const Trick* t : order) history_.insert(history_.end(), t->begin(), t->end());
  history_.insert(history_.end(), table.fieldCards.begin(), table.fieldCards.end());
  for (const PlayedCard& p : history_) playedBy_[p.seat & 3] |= solver::Bit(p.card.Index());
}

double PlayInference::Weight(const solver::Mask hands[kSeatCount], int* ruleCard) {
  if (ruleCard) *ruleCard = -1;
  if (!usable_) return 1;
  Table& t = scratch_;
  t.gameType = gameType_;
  t.hokm = hokm_;
  t.hokmPlayerNumber = hakem_;
  t.currentPlayerNumber = hakem_;
  t.team1Score = t.team2Score = 0;
  t.fieldCards.clear();
  for (int s = 0; s < kSeatCount; ++s) {
    Player& p = t.players[s];
    p.cards.clear();
    p.rafte.clear();
    for (solver::Mask m = hands[s] | playedBy_[s]; m; m &= m - 1)
      p.cards.push_back(CardId::FromIndex(solver::Lowest(m)));
    t.SortHand(s);
  }
  t.ResetPlayRecord();
  std::array<AI, kSeatCount> hard;
  for (AI& a : hard) a.diff = AIDiff::Hard;
  double weight = 1;
  for (const PlayedCard& played : history_) {
    const int s = played.seat & 3;
    // Every seat's Hard player is asked, so each keeps its trump-drawing mode as it would.
    const int index = hard[s].getNextCardToPlaceIndex({t, s, rng_});
    if (TeamOf(s) != TeamOf(seat_) && (index < 0 || t.players[s].cards[index] != played.card))
      weight *= kUnlikePlay;
    if (!t.PutInTrick(s, played.card)) return 1;  // not the deal's own history: no opinion
    t.RecordPlayedCard();
    if (t.fieldCards.size() == kSeatCount) t.ClearTrickTo(TeamOf(t.TakeTrick()));
  }
  if (ruleCard) {
    const int index = hard[seat_].getNextCardToPlaceIndex({t, seat_, rng_});
    if (index >= 0) *ruleCard = t.players[seat_].cards[index].Index();
  }
  return weight;
}

}  // namespace hokm
