#pragma once
#include <array>
#include <vector>

#include "engine/card.h"
#include "engine/player.h"
#include "engine/table_layout.h"
#include "engine/table_view.h"
#include "platform/runtime/random.h"

namespace hokm {

// What one played card changed in the record of play (the saved game writes each change).
struct PlayRecordChange {
  bool maxOfCardsChanged = false;
  bool nadareSet = false;
  int nadareSeat = -1;
  CardType nadareSuit = CardType::None;
  CardType suit = CardType::None;
};

// The table: the 52 cards, the four seats and the state of the current hand and match. One
// table is live per game scene; `Instance()` names it for the screens.
class GameManager {
 public:
  explicit GameManager(Random& rng = Random::Instance());
  virtual ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  static GameManager* Instance();

  // ---- state ----
  std::array<Card, kDeckSize> allCards;  // suit-major: index = type * 13 + number
  GameType gameType = GameType::none;
  CardType hokm = CardType::None;
  std::array<Player, kSeatCount> players;
  Player* hokmPlayer = nullptr;
  int hokmPlayerNumber = 0;
  Player* currentPlayer = nullptr;
  int currentPlayerNumber = 0;
  std::vector<Card*> fieldCards;
  std::vector<Card*> shuffeledCards;
  int team1Score = 0, team2Score = 0;
  int team1GameScore = 0, team2GameScore = 0;
  std::array<int, kSuitCount> maxOfCards{12, 12, 12, 12};
  std::array<int, kSuitCount> typesGone{};
  bool isGameStarted = false, isOurTurn = false, gameLock = false, isGameFinished = false;
  TableLayout layout = TableLayout::Default();
  Random* rng;
  TableView* view = &TableView::Silent();

  Card& CardAt(CardType type, int number) { return allCards[SuitIndex(type) * 13 + number]; }

  // ---- rules ----
  // The card of the trick that wins so far (the trick must not be empty).
  Card* findStrongestFieldCard() const;
  bool CanPlay() const { return isGameStarted && isOurTurn && !gameLock; }
  bool CanDrag(const Card& card) const { return card.isActive && card.player == &players[0]; }
  // The follow-suit rule for seat 0.
  bool CanPlaceCard(const Card& card) const;
  // Suit of the trick's first card, None while the trick is empty.
  CardType LedSuit() const { return fieldCards.empty() ? CardType::None : fieldCards[0]->type; }

  // Shuffles the deck with 100 swap attempts and splits it 13 cards a seat, face down.
  void ShuffelCards();
  // Sorts every hand (highest first, suits Del, Khaj, Khesht, Pik) and snaps the cards to the
  // full hand layouts.
  void SortHandCards();
  void SortHand(Player& player);

  // ---- record of play ----
  // Resets maxOfCards to 12, typesGone to 0 and every nadare flag, as at a new hand.
  void ResetPlayRecord();
  // Applies a card that has just reached the trick: it has left its hand and is the last of
  // fieldCards.
  PlayRecordChange RecordPlayedCard(const Card& card);
  // Highest effective rank of `suit` still in any hand, or -1.
  int HighestInHands(CardType suit) const;

 private:
  void SnapHand(Player& player);
};

}  // namespace hokm
