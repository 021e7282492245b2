// Hand searches and the terms the computer player's cascades are written in.
#include "engine/ai.h"
#include "engine/game_manager.h"

namespace hokm {
namespace {
// Index of the card of `type` in `p` that `better` prefers over all others of that suit; ties
// keep the first in hand order.
template <typename Pred, typename Better>
int Pick(const Player& p, CardType type, Pred accept, Better better) {
  // -1 means that no card has been accepted yet, and it is also the answer when the suit is
  // missing or every card of it is refused.
  int best = -1;
  const auto& hand = p.cards;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const Card& c = *hand[i];
    if (c.type != type || !accept(c)) continue;
    if (best < 0 || better(c, *hand[best])) best = i;
  }
  return best;
}

bool Lower(const Card& a, const Card& b) {
  return a.getNumber() < b.getNumber();
}
bool Higher(const Card& a, const Card& b) {
  return a.getNumber() > b.getNumber();
}
bool Any(const Card&) {
  return true;
}
}  // namespace

const GameManager& AI::Table() const {
  return *player->table;
}
const Card& AI::CardAt(int index) const {
  return *player->cards[index];
}
CardType AI::Trump() const {
  return Table().hokm;
}

// The None test comes first so that maxOfCards is not indexed for a card without a suit.
bool AI::IsMaster(const Card& card) const {
  return card.type != CardType::None &&
         card.getNumber() == Table().maxOfCards[SuitIndex(card.type)];
}

int AI::findstrongestindex(CardType type, const Player& p) const {
  return Pick(p, type, Any, Higher);
}

int AI::findweakestindex(CardType type, const Player& p) const {
  return Pick(p, type, Any, Lower);
}

int AI::findweakestindex_2(CardType type) const {
  return findweakestindex(type, *player);
}

// Lowest card of the suit that beats `n`, or failing that the lowest of the suit. It gives -1 only
// when `p` holds no card of that suit.
int AI::findweakeststrongindex(CardType type, const Player& p, const Card& n) const {
  const int strong = findweakeststrongindex2(type, p, n);
  return strong >= 0 ? strong : findweakestindex(type, p);
}

// `type` need not be the suit of `n`: T passes the trump suit to look for a ruff. Gives -1 when
// nothing beats `n`.
int AI::findweakeststrongindex2(CardType type, const Player& p, const Card& n) const {
  return Pick(
      p, type, [&n](const Card& c) { return c.bigger(n); }, Lower);
}

int AI::CountTrumps(const Player& p) const {
  const CardType trump = Trump();
  if (trump == CardType::None) return 0;
  int count = 0;
  for (const Card* c : p.cards) count += c->type == trump;
  return count;
}

int AI::CountPlain(const Player& p) const {
  return static_cast<int>(p.cards.size()) - CountTrumps(p);
}

// First in hand order, not the highest. Without a trump suit no card counts as trump, so `trumps`
// true gives -1 and false searches the whole hand.
int AI::FirstMaster(bool trumps) const {
  const CardType trump = Trump();
  const auto& hand = player->cards;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const bool isTrump = trump != CardType::None && hand[i]->type == trump;
    if (isTrump == trumps && IsMaster(*hand[i])) return i;
  }
  return -1;
}

// Looks into the partner's hand for a plain master and gives the lowest own card of that suit. A
// master in a suit this player lacks is passed over for the next one.
int AI::FollowPartnerMasters() const {
  const CardType trump = Trump();
  for (const Card* c : friend_->cards) {
    if (c->type == trump || !IsMaster(*c)) continue;
    const int mine = findweakestindex_2(c->type);
    if (mine >= 0) return mine;
  }
  return -1;
}

// Wants a suit the partner is out of but both opponents still hold, so neither of them can ruff
// it. Whether the partner has a trump is not checked here.
int AI::LeadForPartnerRuff() const {
  const CardType trump = Trump();
  for (int s = 0; s < kSuitCount; ++s) {
    const CardType suit = SuitFromIndex(s);
    if (suit == trump || friend_->HasCardWithType(suit)) continue;
    if (!opponents[0]->HasCardWithType(suit) || !opponents[1]->HasCardWithType(suit)) continue;
    const int mine = findweakestindex_2(suit);
    if (mine >= 0) return mine;
  }
  return -1;
}

// With three cards down this player is fourth, so f[1] is the partner's card and the other two are
// the opponents'.
bool AI::PartnerWinning() const {
  const auto& f = Table().fieldCards;
  return f.size() == 3 && f[1]->bigger(*f[0]) && f[1]->bigger(*f[2]);
}

bool AI::PartnerLeadHolding() const {
  const auto& f = Table().fieldCards;
  return f.size() == 2 && f[0]->bigger(*f[1]);
}

// The comparison is strict: a king lead passes when the suit's maximum is the queen. It covers the
// led suit only, not a ruff, and the trick must already hold a card.
bool AI::PartnerLeadUnbeatable() const {
  const GameManager& t = Table();
  const Card& lead = *t.fieldCards[0];
  return PartnerLeadHolding() && t.maxOfCards[SuitIndex(lead.type)] < lead.getNumber();
}

// Highest card of the led suit if it beats the trick so far, otherwise the lowest, so a high card
// is not wasted. Gives -1 when void.
int AI::X() const {
  const CardType led = Table().LedSuit();
  const int high = findstrongestindex(led, *player);
  if (high >= 0 && CardAt(high).bigger(*Table().findStrongestFieldCard())) return high;
  return findweakestindex_2(led);
}

// Lowest trump that takes the trick: holding 4, 8 and queen against a ruff with the 7 gives the 8.
// Gives -1 when no trump is high enough.
int AI::T() const {
  return findweakeststrongindex2(Trump(), *player, *Table().findStrongestFieldCard());
}

}  // namespace hokm
