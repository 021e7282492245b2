/*
 * Carries out the moves of a hand on a plain table value: sorting hands, playing cards, recording
 * what they reveal and awarding the trick. For each card, PutInTrick or PutInTrickAt must run
 * before RecordPlayedCard, which reads the last trick card and rescans the hands it has left. At
 * the end of a trick TakeTrick must come before ClearTrickTo, which empties the cards it judges
 * by.
 */
#include "engine/rules/table.h"

#include <algorithm>
#include <utility>

#include "engine/rules/variant.h"

namespace hokm {
namespace {
// Display order of suits: red and black alternate.
constexpr std::array<CardType, 4> kSuitOrder = {CardType::Del, CardType::Khaj, CardType::Khesht,
                                                CardType::Pik};
}  // namespace

Table::Table() {
  for (int s = 0; s < kSeatCount; ++s) players[s].id = s;
}

int Table::SeatHolding(CardId card) const {
  for (const Player& p : players)
    if (p.IndexOf(card) >= 0) return p.id;
  return -1;
}

bool Table::TrumpChosen() const {
  return hokm != CardType::None || gameType == GameType::naras || gameType == GameType::saras ||
         gameType == GameType::taknaras;
}

int Table::CurrentChoice() const {
  return ChoiceFor(gameType, hokm);
}

void Table::SortHand(int seat) {
  auto& hand = players[seat].cards;
  const size_t n = std::min(hand.size(), static_cast<size_t>(kDeckSize));
  // The ranks are read once; the passes then only compare numbers.
  std::array<std::pair<int, CardId>, kDeckSize> ranked;
  for (size_t i = 0; i < n; ++i) ranked[i] = {getNumber(hand[i]), hand[i]};
  for (size_t pass = 0; pass + 1 < n; ++pass)
    for (size_t i = 1; i < n; ++i)
      if (ranked[i - 1].first < ranked[i].first) std::swap(ranked[i - 1], ranked[i]);
  size_t out = 0;
  // Picking suits from the ranked copy keeps each suit in descending order and makes it harmless
  // to overwrite the hand.
  for (CardType suit : kSuitOrder)
    for (size_t i = 0; i < n; ++i)
      if (ranked[i].second.type == suit) hand[out++] = ranked[i].second;
}

void Table::ResetPlayRecord() {
  // The top effective rank is 12 in each variant, so a fresh deal starts there.
  maxOfCards = {12, 12, 12, 12};
  typesGone = {0, 0, 0, 0};
  for (Player& p : players) p.nadare = {false, false, false, false};
}

int Table::HighestInHands(CardType suit) const {
  int best = -1;
  for (const Player& p : players)
    for (const CardId& c : p.cards)
      if (c.type == suit) best = std::max(best, getNumber(c));
  return best;
}

bool Table::PutInTrick(int seat, CardId card) {
  const int i = players[seat].IndexOf(card);
  if (i < 0) return false;
  PutInTrickAt(seat, i);
  return true;
}

void Table::PutInTrickAt(int seat, int index) {
  auto& hand = players[seat].cards;
  fieldCards.push_back({hand[index], seat});
  hand.erase(hand.begin() + index);
}

PlayRecordChange Table::RecordPlayedCard() {
  const PlayedCard& played = fieldCards.back();
  const CardId card = played.card;
  PlayRecordChange change;
  change.suit = card.type;
  const int s = SuitIndex(card.type);
  if (getNumber(card) == maxOfCards[s]) {
    // The played card is already out of the hands, so the scan finds the next one: with the ace
    // gone and the king held, 12 drops to 11.
    maxOfCards[s] = HighestInHands(card.type);
    change.maxOfCardsChanged = true;
  }
  if (fieldCards.size() > 1 && card.type != LedSuit()) {
    // Under the follow-suit rule, a card off the led suit proves that the seat has none of it.
    players[played.seat].nadare[SuitIndex(LedSuit())] = true;
    change.nadareSet = true;
    change.nadareSeat = played.seat;
    change.nadareSuit = LedSuit();
  }
  ++typesGone[s];
  return change;
}

int Table::TakeTrick() {
  // The trick must not be empty: findStrongestFieldCard would return -1, which is no valid index.
  const int seat = fieldCards[findStrongestFieldCard()].seat;
  if (TeamOf(seat) == 1)
    ++team1Score;
  else
    ++team2Score;
  currentPlayerNumber = seat;
  return seat;
}

void Table::ClearTrickTo(int team) {
  auto& pile = PileOf(team);
  pile.insert(pile.end(), fieldCards.begin(), fieldCards.end());
  fieldCards.clear();
}

}  // namespace hokm
