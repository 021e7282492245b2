// Which card to throw away when nothing better applies.
#include "engine/ai/ai.h"

namespace hokm {
namespace {
constexpr int kDiscardableRank = 9;  // a jack in the plain order
}

int AI::Discard(bool leading) const {
  const auto& hand = player->cards;
  if (hand.empty()) return -1;
  const CardType trump = Trump();
  const std::array<int, 5> counts = player->numOfTypes();
  // Shortest plain suit, lower suit number on ties; when leading, first among the suits
  // neither opponent is known to be void in.
  auto shortest = [&](bool avoidVoids) {
    int best = -1;
    for (int s = 0; s < kSuitCount; ++s) {
      if (SuitFromIndex(s) == trump || counts[s] == 0) continue;
      if (avoidVoids && (opponents[0]->nadare[s] || opponents[1]->nadare[s])) continue;
      if (best < 0 || counts[s] < counts[best]) best = s;
    }
    return best;
  };
  int suit = leading ? shortest(true) : -1;
  if (suit < 0) suit = shortest(false);
  const bool onlyTrumps = suit < 0;
  const int trumps = trump == CardType::None ? 0 : counts[SuitIndex(trump)];
  if (onlyTrumps) suit = SuitIndex(trump);

  const int low = findweakestindex_2(SuitFromIndex(suit));
  if (low >= 0 && Rank(CardAt(low)) <= kDiscardableRank && trumps > 0) return low;

  // Lowest card over all plain suits, or over the whole hand when only trumps are left.
  int best = -1;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    if (!onlyTrumps && hand[i].type == trump) continue;
    if (best < 0 || Rank(hand[i]) < Rank(hand[best])) best = i;
  }
  return best;
}

int AI::findweakestcard() const {
  return Discard(false);
}
int AI::findweakestcardstart() const {
  return Discard(true);
}

}  // namespace hokm
