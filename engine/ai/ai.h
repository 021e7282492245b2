#pragma once
#include <array>
#include <functional>

#include "engine/rules/table.h"

namespace hokm {

class Random;

// What a computer player is shown when it decides: the table, read only, and its own seat.
// The hard player's reading of the other hands goes through this view too. Its random draws
// (the easy player's leads, the no-trump choices, the time-out card) come from `rng`.
struct AIView {
  const Table& table;
  int seat = 0;
  Random& rng;
};

// The computer player of one seat: its level and its trump-drawing mode. Every decision is a
// short cascade of tests over the trick, the record of play and the other hands; nothing is
// allocated, and nothing on the table changes.
class AI {
 public:
  AIDiff diff = AIDiff::Easy;
  bool hokmlazem = false;  // the hard player's trump-drawing mode
  // Told whenever the hard player enters or leaves trump-drawing mode, so it can be stored.
  std::function<void(bool)> onHokmlazemChanged;

  // Trump choice from the first five cards: 0..3 a suit, 4 saras, 5 naras, 6 taknaras.
  int chooseHokm(const AIView& view, bool isGameWithSaras);
  // Index into own hand of the card to play now; -1 for an unknown difficulty or empty hand.
  int getNextCardToPlaceIndex(const AIView& view);
  // The quick choice when a person's turn time runs out.
  int GetRandomNextCard(const AIView& view);

  // Shows the computer player a table and its seat; the decisions above do this themselves.
  // The hand searches below read the view last shown.
  void Look(const AIView& view);

  // Hand searches; indices are into the hand of `p` (or the own hand), -1 when none fits.
  int findstrongestindex(CardType type, const Player& p) const;
  int findweakestindex(CardType type, const Player& p) const;
  int findweakestindex_2(CardType type) const;
  // p's lowest card of `type` that beats `n`, else p's lowest of `type`.
  int findweakeststrongindex(CardType type, const Player& p, CardId n) const;
  // p's lowest card of `type` that beats `n`.
  int findweakeststrongindex2(CardType type, const Player& p, CardId n) const;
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
  const hokm::Table& Table() const { return *table_; }
  CardId CardAt(int index) const { return player->cards[index]; }
  CardType Trump() const { return table_->hokm; }
  int Rank(CardId card) const { return table_->getNumber(card); }
  bool Beats(CardId a, CardId b) const { return table_->bigger(a, b); }
  CardId Winning() const { return table_->fieldCards[table_->findStrongestFieldCard()].card; }
  bool IsMaster(CardId card) const;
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

  const hokm::Table* table_ = nullptr;
  Random* rng_ = nullptr;
  const Player* player = nullptr;
  const Player* friend_ = nullptr;
  std::array<const Player*, 2> opponents{};  // [0] plays after this seat, [1] before it
};

}  // namespace hokm
