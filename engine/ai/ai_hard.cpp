// The hard computer player: the normal one's reading of the trick plus trump drawing and a
// closer look at who can still beat whom.
#include "engine/ai/ai.h"

namespace hokm {
namespace {
constexpr int kTrumpsToDraw = 6;
constexpr int kTopRunToDraw = 3;
}  // namespace

void AI::SetHokmlazem(bool on) {
  hokmlazem = on;
  if (onHokmlazemChanged) onHokmlazemChanged(on);
}

bool AI::EnterTrumpDrawing() const {
  const CardType trump = Trump();
  if (trump == CardType::None || CountTrumps(*player) < kTrumpsToDraw) return false;
  // Count the unbroken run of top trumps: each must sit just below the lowest of the run, which
  // starts just below the highest trump still out.
  int bound = Table().maxOfCards[SuitIndex(trump)] + 1;
  int run = 0, runLowest = bound;
  for (const CardId& c : player->cards) {
    if (c.type != trump) continue;
    if (run > 0 && runLowest < bound) bound = runLowest;
    if (Rank(c) == bound - 1) {
      ++run;
      if (Rank(c) < runLowest) runLowest = Rank(c);
    }
  }
  return run >= kTopRunToDraw;
}

int AI::HardLead() {
  const CardType trump = Trump();
  if (!hokmlazem && EnterTrumpDrawing()) SetHokmlazem(true);
  if (hokmlazem) {
    const int top = findstrongestindex(trump, *player);
    if (top >= 0 && IsMaster(CardAt(top))) return top;
    SetHokmlazem(false);
  }
  // The plain master of the suit least played so far; the later one on ties.
  const auto& hand = player->cards;
  const auto& gone = Table().typesGone;
  int pick = -1;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const CardId c = hand[i];
    if (c.type == trump || !IsMaster(c)) continue;
    if (pick < 0 || gone[SuitIndex(c.type)] <= gone[SuitIndex(CardAt(pick).type)]) pick = i;
  }
  if (pick >= 0) return pick;
  if (CountPlain(*player) == 0 && (pick = FirstMaster(true)) >= 0) return pick;
  if (CountTrumps(*friend_) == 0) return findweakestcardstart();
  if ((pick = LeadForPartnerRuff()) >= 0) return pick;
  if ((pick = FollowPartnerMasters()) >= 0) return pick;
  return findweakestcardstart();
}

int AI::HardFollow() const {
  const hokm::Table& t = Table();
  const CardType led = t.LedSuit();
  const int lowest = findweakestindex_2(led);
  switch (t.fieldCards.size()) {
    case 3: {
      const CardId winning = Winning();
      if (winning.type != led || PartnerWinning()) return lowest;
      return findweakeststrongindex(led, *player, winning);
    }
    case 2: {
      if (PartnerLeadUnbeatable()) return lowest;
      const CardId lead = t.fieldCards[0].card;
      // The second opponent has played already; its hand is read all the same.
      const bool beatable = findweakeststrongindex2(led, *opponents[0], lead) >= 0 ||
                            findweakeststrongindex2(led, *opponents[1], lead) >= 0;
      return beatable ? X() : lowest;
    }
    default: {
      if (!friend_->HasCardWithType(led)) {
        if (CountTrumps(*friend_) == 0) return X();
        const int high = findstrongestindex(led, *player);
        if (IsMaster(CardAt(high))) return high;
        return opponents[0]->HasCardWithType(led) ? lowest : X();
      }
      const int x = X();
      if (IsMaster(CardAt(x)) && !opponents[0]->nadare[SuitIndex(led)]) return x;
      return lowest;
    }
  }
}

int AI::HardVoid() const {
  const hokm::Table& t = Table();
  const CardType led = t.LedSuit();
  if (led == Trump()) return findweakestcard();
  const int ruff = T();
  const int ruffOrDiscard = ruff >= 0 ? ruff : findweakestcard();
  switch (t.fieldCards.size()) {
    case 3:
      return PartnerWinning() ? findweakestcard() : ruffOrDiscard;
    case 2: {
      if (!PartnerLeadHolding()) return ruffOrDiscard;
      if (opponents[0]->Miborre(led, Trump())) return findweakestcard();
      if (Rank(t.fieldCards[0].card) <= t.maxOfCards[SuitIndex(led)]) {
        const int lowTrump = findweakestindex_2(Trump());
        return lowTrump >= 0 ? lowTrump : findweakestcard();
      }
      return findweakestcard();
    }
    default:
      return ruffOrDiscard;
  }
}

}  // namespace hokm
