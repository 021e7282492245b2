#pragma once
#include <array>
#include <vector>

#include "engine/rules/card_id.h"
#include "engine/rules/player.h"
#include "engine/rules/trick.h"

namespace hokm {

// What one played card changed in the record of play (the saved game writes each change).
struct PlayRecordChange {
  bool maxOfCardsChanged = false;
  bool nadareSet = false;
  int nadareSeat = -1;
  CardType nadareSuit = CardType::None;
  CardType suit = CardType::None;
};

// The table as the rules see it: the four hands, the trick, the variant and trump, the trick
// counts and match points, and the record of play. A plain value: the match flow owns one,
// the computer player reads it, tools build one by hand.
struct Table {
  GameType gameType = GameType::none;
  CardType hokm = CardType::None;
  std::array<Player, kSeatCount> players;
  int hokmPlayerNumber = 0;
  int currentPlayerNumber = 0;
  std::vector<PlayedCard> fieldCards;  // in order of play; element 0 leads
  std::vector<CardId> shuffeledCards;
  int team1Score = 0, team2Score = 0;          // tricks of the current hand
  int team1GameScore = 0, team2GameScore = 0;  // points of the match
  // Highest effective rank of each suit still in a hand (-1 none), and cards of each suit
  // played in this hand.
  std::array<int, kSuitCount> maxOfCards{12, 12, 12, 12};
  std::array<int, kSuitCount> typesGone{};

  Table();

  // The hakem's seat and the seat to play, as seats.
  const Player& hokmPlayer() const { return players[hokmPlayerNumber]; }
  const Player& currentPlayer() const { return players[currentPlayerNumber]; }
  // The seat that holds `card` in its hand, -1 when none does.
  int SeatHolding(CardId card) const;
  // The card lies in a hand and may still be played.
  bool isActive(CardId card) const { return SeatHolding(card) >= 0; }

  // Suit of the trick's first card, None while the trick is empty.
  CardType LedSuit() const { return fieldCards.empty() ? CardType::None : fieldCards[0].card.type; }
  int getNumber(CardId card) const { return hokm::getNumber(card, gameType); }
  // `a` beats `b` in the trick now on the table.
  bool bigger(CardId a, CardId b) const { return hokm::bigger(a, b, LedSuit(), hokm, gameType); }
  // Index into fieldCards of the card that wins so far, -1 for an empty trick.
  int findStrongestFieldCard() const {
    return hokm::findStrongestFieldCard(fieldCards.data(), static_cast<int>(fieldCards.size()),
                                        hokm, gameType);
  }
  // The follow-suit rule for `seat`.
  bool CanPlaceCard(int seat, CardId card) const {
    return FollowsSuit(players[seat], card, LedSuit());
  }
  bool TrumpChosen() const;
  // The choice code (0..6) of the hand's variant and trump, -1 before the choice.
  int CurrentChoice() const;

  // Shuffles the deck with 100 swap attempts (two positions drawn from 0..51 each; equal ones
  // swap nothing) and splits it 13 cards a seat. `Rng` offers Range(min, maxExclusive).
  template <typename Rng>
  void ShuffelCards(Rng& rng);
  // Sorts a hand highest first by effective rank (a bubble sort, whose exact order the saved
  // game and the computer player rely on), grouped Del, Khaj, Khesht, Pik.
  void SortHand(int seat);

  // ---- record of play ----
  // maxOfCards to 12, typesGone to 0, every nadare flag off, as at a new hand.
  void ResetPlayRecord();
  // Highest effective rank of `suit` still in any hand, or -1.
  int HighestInHands(CardType suit) const;
  // Moves `card` from `seat`'s hand to the end of the trick. False (nothing changed) when the
  // seat does not hold it.
  bool PutInTrick(int seat, CardId card);
  // The same for the card at `index` of the seat's hand (which must be in range).
  void PutInTrickAt(int seat, int index);
  // Applies the card that has just reached the trick (the last of fieldCards).
  PlayRecordChange RecordPlayedCard();

  // ---- trick and hand ----
  // The trick is complete: its winner's team counts a trick and the winner is to lead.
  // Returns the winning seat.
  int TakeTrick();
  // The trick moves onto the winners' pile (seat 0 holds team 1's, seat 1 team 2's).
  void ClearTrickTo(int team);
  std::vector<PlayedCard>& PileOf(int team) { return players[team == 1 ? 0 : 1].rafte; }
  const std::vector<PlayedCard>& PileOf(int team) const { return players[team == 1 ? 0 : 1].rafte; }
};

template <typename Rng>
void Table::ShuffelCards(Rng& rng) {
  shuffeledCards.clear();
  for (int i = 0; i < kDeckSize; ++i) shuffeledCards.push_back(CardId::FromIndex(i));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int i = rng.Range(0, kDeckSize);
    const int j = rng.Range(0, kDeckSize);
    if (i != j) std::swap(shuffeledCards[i], shuffeledCards[j]);
  }
  for (int s = 0; s < kSeatCount; ++s) {
    players[s].cards.assign(shuffeledCards.begin() + kHandSize * s,
                            shuffeledCards.begin() + kHandSize * (s + 1));
  }
}

}  // namespace hokm
