/*
 * Builds the table's cards and seats, deals and sorts the hands, and keeps the record of which
 * ranks and suits have been played. Every card and seat points back to the table, so ranks, led
 * suit and trump follow its current state. ShuffelCards fills the hands, SortHandCards orders and
 * places them, and RecordPlayedCard updates the record once a card has moved from its hand into
 * fieldCards.
 */
#include "engine/game_manager.h"

#include <algorithm>

namespace hokm {
namespace {
GameManager* gInstance = nullptr;

// Display order of suits: red and black alternate.
constexpr std::array<CardType, 4> kSuitOrder = {CardType::Del, CardType::Khaj, CardType::Khesht,
                                                CardType::Pik};
}  // namespace

GameManager::GameManager(Random& random)
    : GameManager(Scheduler::Instance(), random, TableSettings{}) {}

GameManager::GameManager(Scheduler& sched, Random& random, TableSettings tableSettings,
                         DataBaseHandler* saved, AdService* adService, PlainPrefs* plainPrefs)
    : rng(&random),
      settings(std::move(tableSettings)),
      scheduler(&sched),
      db(saved),
      ads(adService ? adService : &AdService::None()),
      prefs(plainPrefs),
      owner(sched.NewOwner()),
      hokmTimer(
          sched, random, [this](int choice) { HokmButton(choice); }, owner) {
  // Suit-major fill that CardAt relies on: i = 30 gives suit index 2 and number 4, and 2 * 13 + 4
  // leads back to 30.
  for (int i = 0; i < kDeckSize; ++i) {
    allCards[i].type = SuitFromIndex(i / 13);
    allCards[i].number = i % 13;
    allCards[i].table = this;
  }
  for (int s = 0; s < kSeatCount; ++s) {
    players[s].id = s;
    players[s].table = this;
    players[s].ai.player = &players[s];
    players[s].ai.friend_ = &players[PartnerOf(s)];
    players[s].ai.opponents = {&players[FirstOpponentOf(s)], &players[SecondOpponentOf(s)]};
  }
  hokmPlayer = currentPlayer = &players[0];
  state.fieldIndex = settings.currentField;
  state.keepAwake = true;
  gInstance = this;
}

GameManager::~GameManager() {
  // Routines under this owner work on the table's members, so they are cancelled before those
  // members go.
  scheduler->StopOwned(owner);
  if (gInstance == this) gInstance = nullptr;
}

GameManager* GameManager::Instance() {
  return gInstance;
}

// Starts from the led card, so the best so far is of the led suit or trump, and a discard from
// another suit can't replace it. Null for an empty trick.
Card* GameManager::findStrongestFieldCard() const {
  if (fieldCards.empty()) return nullptr;
  Card* best = fieldCards[0];
  for (size_t i = 1; i < fieldCards.size(); ++i)
    if (fieldCards[i]->bigger(*best)) best = fieldCards[i];
  return best;
}

bool GameManager::CanPlaceCard(const Card& card) const {
  if (fieldCards.empty()) return true;
  const CardType led = LedSuit();
  return card.type == led || !players[0].HasCardWithType(led);
}

void GameManager::ShuffelCards() {
  shuffeledCards.clear();
  for (Card& c : allCards) {
    c.isActive = true;
    shuffeledCards.push_back(&c);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int i = rng->Range(0, kDeckSize);
    const int j = rng->Range(0, kDeckSize);
    // An attempt that draws the same index twice is spent without a swap.
    if (i != j) std::swap(shuffeledCards[i], shuffeledCards[j]);
  }
  for (int s = 0; s < kSeatCount; ++s) {
    players[s].cards.clear();
    for (int k = 0; k < kHandSize; ++k) {
      Card* c = shuffeledCards[13 * s + k];
      c->faceUp = false;
      c->player = &players[s];
      players[s].cards.push_back(c);
    }
  }
}

// Ranks are sorted across all suits first, then the cards are gathered suit by suit, which keeps
// the falling order inside each suit. Khaj 3, Pik 12, Khaj 11 becomes Pik 12, Khaj 11, Khaj 3 and
// ends as Khaj 11, Khaj 3, Pik 12.
void GameManager::SortHand(Player& player) {
  auto& hand = player.cards;
  const size_t n = std::min(hand.size(), static_cast<size_t>(kDeckSize));
  // A bubble sort, as the saved game and the computer player rely on this exact order. The
  // ranks are read once; the passes then only compare numbers.
  std::array<std::pair<int, Card*>, kDeckSize> ranked;
  for (size_t i = 0; i < n; ++i) ranked[i] = {hand[i]->getNumber(), hand[i]};
  for (size_t pass = 0; pass + 1 < n; ++pass)
    for (size_t i = 1; i < n; ++i)
      if (ranked[i - 1].first < ranked[i].first) std::swap(ranked[i - 1], ranked[i]);
  size_t out = 0;
  for (CardType suit : kSuitOrder)
    for (size_t i = 0; i < n; ++i)
      if (ranked[i].second->type == suit) hand[out++] = ranked[i].second;
}

void GameManager::SortHandCards() {
  for (Player& p : players) {
    SortHand(p);
    SnapHand(p);
  }
}

void GameManager::SnapHand(Player& player) {
  layout.PlaceHandAnchor(player.id);
  const auto& full = player.id == 0 ? layout.player1CardPositions : layout.anotherCardPositions;
  for (size_t i = 0; i < player.cards.size() && i < full.size(); ++i) {
    Card* c = player.cards[i];
    c->slotIndex = static_cast<int>(i);
    c->handsCardIndex = static_cast<int>(i);
    c->pose = layout.World(full[i]);
  }
}

void GameManager::ResetPlayRecord() {
  maxOfCards = {12, 12, 12, 12};
  typesGone = {0, 0, 0, 0};
  for (Player& p : players) p.nadare = {false, false, false, false};
}

int GameManager::HighestInHands(CardType suit) const {
  int best = -1;
  for (const Player& p : players)
    for (const Card* c : p.cards)
      if (c->type == suit) best = std::max(best, c->getNumber());
  return best;
}

PlayRecordChange GameManager::RecordPlayedCard(const Card& card) {
  PlayRecordChange change;
  change.suit = card.type;
  const int s = SuitIndex(card.type);
  // The played card has already left its hand, so the search finds the next best one. If 12 falls
  // after 11 has gone, the maximum drops to 10; with none of the suit left in any hand it becomes
  // -1.
  if (card.getNumber() == maxOfCards[s]) {
    maxOfCards[s] = HighestInHands(card.type);
    change.maxOfCardsChanged = true;
  }
  // The size test skips the led card itself; any later card of another suit proves its seat has
  // none of the led suit.
  if (fieldCards.size() > 1 && card.type != LedSuit() && card.player) {
    card.player->nadare[SuitIndex(LedSuit())] = true;
    change.nadareSet = true;
    change.nadareSeat = card.player->id;
    change.nadareSuit = LedSuit();
  }
  ++typesGone[s];
  return change;
}

}  // namespace hokm
