// The normal computer player.
#include "engine/ai/ai.h"

namespace hokm {

int AI::NormalLead() {
  int pick = FirstMaster(false);
  if (pick >= 0) return pick;
  if ((pick = FollowPartnerMasters()) >= 0) return pick;
  // Trump masters are held back until no plain card is left.
  if (CountPlain(*player) == 0 && (pick = FirstMaster(true)) >= 0) return pick;
  // A partner without trumps cannot ruff, so the search for a ruffing lead is skipped. This also
  // covers hands with no trump suit.
  if (CountTrumps(*friend_) == 0) return findweakestcard();
  if ((pick = LeadForPartnerRuff()) >= 0) return pick;
  return findweakestcard();
}

int AI::NormalFollow() const {
  const hokm::Table& t = Table();
  const CardType led = t.LedSuit();
  const int lowest = findweakestindex_2(led);
  switch (t.fieldCards.size()) {
    case 3:
      if (PartnerWinning()) return lowest;
      // Playing last, the cheapest winner is enough; if nothing wins, this gives the lowest card.
      return findweakeststrongindex(led, *player, Winning());
    case 2:
      return PartnerLeadUnbeatable() ? lowest : X();
    default: {
      const int w = findstrongestindex(led, *friend_);
      if (w < 0) {
        // The partner plays last and can ruff, while the next opponent must follow suit, so no
        // high card is spent.
        if (CountTrumps(*friend_) > 0 && opponents[0]->HasCardWithType(led)) return lowest;
        return X();
      }
      const CardId partnerBest = friend_->cards[w];
      if (IsMaster(partnerBest)) return lowest;
      if (Rank(CardAt(X())) >= Rank(partnerBest)) return findstrongestindex(led, *player);
      return lowest;
    }
  }
}

int AI::NormalVoid() const {
  const hokm::Table& t = Table();
  // A hand void in the led trump suit has nothing that can win.
  if (t.LedSuit() == Trump()) return findweakestcard();
  if (t.fieldCards.size() == 3 && PartnerWinning()) return findweakestcard();
  if (t.fieldCards.size() == 2 && PartnerLeadHolding()) return findweakestcard();
  // Reached only when the partner is not known to be ahead.
  const int ruff = T();
  return ruff >= 0 ? ruff : findweakestcard();
}

}  // namespace hokm
