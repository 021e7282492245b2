#pragma once
#include <array>
#include <functional>

#include "engine/card_type.h"

namespace hokm {

class Card;
class GameManager;
class Player;

// The computer player of one seat. The table sets the links and the difficulty at every new
// hand and on resume. Every decision is a short cascade of tests over the trick, the record of
// play and the other hands, which it reads directly through the table; nothing is allocated.
class AI {
 public:
  Player* player = nullptr;
  Player* friend_ = nullptr;
  std::array<Player*, 2> opponents{};  // [0] plays after this seat, [1] before it
  AIDiff diff = AIDiff::Easy;
  bool hokmlazem = false;  // the hard player's trump-drawing mode
  // Told whenever the hard player enters or leaves trump-drawing mode, so it can be stored.
  std::function<void(bool)> onHokmlazemChanged;

  // Trump choice from the first five cards: 0..3 a suit, 4 saras, 5 naras, 6 taknaras.
  int chooseHokm(bool isGameWithSaras);
  // Index into own hand of the card to play now; -1 for an unknown difficulty or empty hand.
  int getNextCardToPlaceIndex();
  // The quick choice when a person's turn time runs out.
  int GetRandomNextCard();

  // Hand searches; indices are into the hand of `p` (or the own hand), -1 when none fits.
  int findstrongestindex(CardType type, const Player& p) const;
  int findweakestindex(CardType type, const Player& p) const;
  int findweakestindex_2(CardType type) const;
  // p's lowest card of `type` that beats `n`, else p's lowest of `type`.
  int findweakeststrongindex(CardType type, const Player& p, const Card& n) const;
  // p's lowest card of `type` that beats `n`.
  int findweakeststrongindex2(CardType type, const Player& p, const Card& n) const;
  int findweakestcardstart() const;
  int findweakestcard() const;

 private:
  int Easy();
  int NormalLead();
  int NormalFollow() const;
  int NormalVoid() const;
  int HardLead();
  int HardFollow() const;
  int HardVoid() const;

  // Shared terms of the cascades.
  const GameManager& Table() const;
  const Card& CardAt(int index) const;
  CardType Trump() const;
  bool IsMaster(const Card& card) const;
  int FirstMaster(bool trumps) const;  // first own master among trumps / non-trumps
  int FollowPartnerMasters() const;    // my lowest of a suit the partner is master in
  int LeadForPartnerRuff() const;      // my lowest of a suit open for a partner ruff
  int CountTrumps(const Player& p) const;
  int CountPlain(const Player& p) const;
  bool PartnerWinning() const;         // 4th position
  bool PartnerLeadHolding() const;     // 3rd position
  bool PartnerLeadUnbeatable() const;  // 3rd: holding and no higher card left in suit
  int X() const;                       // my highest of led if it wins, else lowest
  int T() const;                       // my lowest trump that beats the winning card
  int Discard(bool leading) const;
  bool EnterTrumpDrawing() const;
  void SetHokmlazem(bool on);
};

}  // namespace hokm
