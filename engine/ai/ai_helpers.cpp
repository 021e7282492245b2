// Hand searches and the terms the computer player's cascades are written in.
#include "engine/ai/ai.h"

namespace hokm {
namespace {
// Index of the card of `type` in `p` that `better` prefers over all others of that suit; ties
// keep the first in hand order.
template <typename Pred, typename Better>
int Pick(const Player& p, CardType type, Pred accept, Better better) {
  int best = -1;
  const auto& hand = p.cards;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const CardId c = hand[i];
    if (c.type != type || !accept(c)) continue;
    // The comparison is strict, so an equal later card never displaces the one already picked.
    // best stays -1 when no card of the suit passes accept.
    if (best < 0 || better(c, hand[best])) best = i;
  }
  return best;
}

bool Any(CardId) {
  return true;
}
}  // namespace

// Stores pointers into the view's table and generator, not copies, so both must outlive each later
// search. The partner and opponents are worked out from the seat, so a search made before the
// first Look would follow null pointers.
void AI::Look(const AIView& view) {
  table_ = &view.table;
  rng_ = &view.rng;
  player = &view.table.players[view.seat];
  friend_ = &view.table.players[PartnerOf(view.seat)];
  opponents = {&view.table.players[FirstOpponentOf(view.seat)],
               &view.table.players[SecondOpponentOf(view.seat)]};
}

// The None test must come first, because the suit indexes maxOfCards.
bool AI::IsMaster(CardId card) const {
  return card.type != CardType::None && Rank(card) == Table().maxOfCards[SuitIndex(card.type)];
}

int AI::findstrongestindex(CardType type, const Player& p) const {
  return Pick(p, type, Any, [this](CardId a, CardId b) { return Rank(a) > Rank(b); });
}

int AI::findweakestindex(CardType type, const Player& p) const {
  return Pick(p, type, Any, [this](CardId a, CardId b) { return Rank(a) < Rank(b); });
}

int AI::findweakestindex_2(CardType type) const {
  return findweakestindex(type, *player);
}

int AI::findweakeststrongindex(CardType type, const Player& p, CardId n) const {
  const int strong = findweakeststrongindex2(type, p, n);
  return strong >= 0 ? strong : findweakestindex(type, p);
}

// Filters by Beats first and ranks only the cards that pass, so a winning card is never spent
// higher than needed. Holding ranks 4, 9 and 11 against an 8 of the same suit gives the 9.
int AI::findweakeststrongindex2(CardType type, const Player& p, CardId n) const {
  return Pick(
      p, type, [this, n](CardId c) { return Beats(c, n); },
      [this](CardId a, CardId b) { return Rank(a) < Rank(b); });
}

int AI::CountTrumps(const Player& p) const {
  const CardType trump = Trump();
  if (trump == CardType::None) return 0;
  int count = 0;
  for (const CardId& c : p.cards) count += c.type == trump;
  return count;
}

// Without a trump suit CountTrumps is 0, so the whole hand counts as plain.
int AI::CountPlain(const Player& p) const {
  return static_cast<int>(p.cards.size()) - CountTrumps(p);
}

int AI::FirstMaster(bool trumps) const {
  const CardType trump = Trump();
  const auto& hand = player->cards;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    // With no trump suit each card counts as plain, so asking for trump masters gives -1.
    const bool isTrump = trump != CardType::None && hand[i].type == trump;
    if (isTrump == trumps && IsMaster(hand[i])) return i;
  }
  return -1;
}

int AI::FollowPartnerMasters() const {
  const CardType trump = Trump();
  for (const CardId& c : friend_->cards) {
    if (c.type == trump || !IsMaster(c)) continue;
    // The suit comes from the partner's hand but the index returned is into the own hand. A suit
    // missing here is passed over and the next partner master is tried.
    const int mine = findweakestindex_2(c.type);
    if (mine >= 0) return mine;
  }
  return -1;
}

int AI::LeadForPartnerRuff() const {
  const CardType trump = Trump();
  for (int s = 0; s < kSuitCount; ++s) {
    const CardType suit = SuitFromIndex(s);
    if (suit == trump || friend_->HasCardWithType(suit)) continue;
    // Both opponents must still hold the suit, so they have to follow and cannot ruff ahead of the
    // partner. Whether the partner has a trump is not tested here; the lead cascades check that
    // before calling.
    if (!opponents[0]->HasCardWithType(suit) || !opponents[1]->HasCardWithType(suit)) continue;
    const int mine = findweakestindex_2(suit);
    if (mine >= 0) return mine;
  }
  return -1;
}

bool AI::PartnerWinning() const {
  const auto& f = Table().fieldCards;
  // The trick is in play order, so for the last seat the partner's card is f[1], between the two
  // opponents' cards.
  return f.size() == 3 && Beats(f[1].card, f[0].card) && Beats(f[1].card, f[2].card);
}

bool AI::PartnerLeadHolding() const {
  const auto& f = Table().fieldCards;
  return f.size() == 2 && Beats(f[0].card, f[1].card);
}

bool AI::PartnerLeadUnbeatable() const {
  const CardId lead = Table().fieldCards[0].card;
  // The comparison is strict: the suit's highest remaining rank must lie below the lead. The lead
  // is read before the trick's size is tested, so call this only with a card on the table.
  return PartnerLeadHolding() && Table().maxOfCards[SuitIndex(lead.type)] < Rank(lead);
}

int AI::X() const {
  const CardType led = Table().LedSuit();
  const int high = findstrongestindex(led, *player);
  // A high card that cannot take the trick is kept and the lowest goes instead. Against a winning
  // 8 of the suit, 3 and 10 give the 10, while 3 and 6 give the 3.
  if (high >= 0 && Beats(CardAt(high), Winning())) return high;
  return findweakestindex_2(led);
}

int AI::T() const {
  // This overtrumps too, since the winning card may already be a trump. Callers discard on -1.
  return findweakeststrongindex2(Trump(), *player, Winning());
}

}  // namespace hokm
