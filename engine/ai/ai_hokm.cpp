// The trump choice, the dispatch by difficulty and the time-out card.
#include "engine/ai/ai.h"
#include "engine/ai/expert_player.h"
#include "engine/rules/variant.h"
#include "platform/runtime/random.h"

namespace hokm {
namespace {
constexpr int kFirstDeal = 5;
// Stands in for the lowest card of a suit not held, and so adds 13 to lowSum below.
constexpr int kAbsentLowest = 13;
}  // namespace

int AI::chooseHokm(const AIView& view, bool isGameWithSaras) {
  Look(view);
  // Only the five cards of the first deal count, by their plain numbers.
  std::array<int, kSuitCount> count{}, lowest{}, highest{};
  lowest.fill(kAbsentLowest);
  highest.fill(-1);
  int total = 0;
  const auto& hand = player->cards;
  const int n =
      static_cast<int>(hand.size()) < kFirstDeal ? static_cast<int>(hand.size()) : kFirstDeal;
  for (int i = 0; i < n; ++i) {
    const int s = SuitIndex(hand[i].type);
    const int num = hand[i].number;
    ++count[s];
    total += num;
    if (num < lowest[s]) lowest[s] = num;
    if (num > highest[s]) highest[s] = num;
  }
  int longest = 0;
  // The strict comparison leaves ties with the lower suit number.
  for (int s = 1; s < kSuitCount; ++s)
    if (count[s] > count[longest]) longest = s;
  if (!isGameWithSaras) return longest;

  Random& rng = *rng_;
  const int c = count[longest];
  // Five cards over four suits always make a pair or better, so a longest suit of two is the
  // weakest full deal. Range excludes its upper end, so r is 0 or 1 and the suit is kept half the
  // time.
  if (c == 2) {
    const int r = rng.Range(0, 2);
    // A pair of 3 and 10 sums to 13 and may become saras; 3 and 9 sum to 12 and go on to the low
    // choices.
    if (lowest[longest] + highest[longest] > 12) return r == 1 ? kSarasChoice : longest;
    if (r == 1) return highest[longest] == kAce ? kTaknarasChoice : kNarasChoice;
    return longest;
  }
  if (c >= 3) {
    int lowSum = 0;
    // With three or more cards in one suit, at least one other suit is missing and adds 13. Lows
    // of 0, 0 and 1 give 14 and pass the test; 0, 1 and 1 give 15 and need a total of 21 or less.
    // Even then naras comes up only one time in five.
    for (int s = 0; s < kSuitCount; ++s) lowSum += lowest[s];
    if (lowSum < 15 || total <= 21) return rng.Range(0, 5) == 1 ? kNarasChoice : longest;
  }
  return longest;
}

int AI::getNextCardToPlaceIndex(const AIView& view) {
  // Must come before anything else, as the cascades read the table and hands through the pointers
  // it sets.
  Look(view);
  if (player->cards.empty()) return -1;
  const bool leading = Table().fieldCards.empty();
  // The led suit is asked for only when the trick has a card.
  const bool holdsLed = !leading && player->HasCardWithType(Table().LedSuit());
  switch (diff) {
    case AIDiff::Easy:
      return Easy();
    case AIDiff::Normal:
      return leading ? NormalLead() : holdsLed ? NormalFollow() : NormalVoid();
    case AIDiff::Hard:
      return leading ? HardLead() : holdsLed ? HardFollow() : HardVoid();
    case AIDiff::Expert:
      return ExpertPlayer::Instance().Choose(view);
  }
  return -1;
}

int AI::GetRandomNextCard(const AIView& view) {
  Look(view);
  const auto& hand = player->cards;
  if (hand.empty()) return -1;
  Random& rng = *rng_;
  const int n = static_cast<int>(hand.size());
  const auto& field = Table().fieldCards;
  if (field.empty()) {
    for (int i = 0; i < n; ++i)
      if (IsMaster(hand[i])) return i;
    return rng.Range(0, n);
  }
  const CardType led = Table().LedSuit();
  int ofLed = 0;
  for (const CardId& c : hand) ofLed += c.type == led;
  if (ofLed == 0) return rng.Range(0, n);
  // Draws a position among the cards of the led suit, then walks to it; pick drops only on those
  // cards. With three of them and a draw of 1, the second is returned.
  int pick = rng.Range(0, ofLed);
  for (int i = 0; i < n; ++i)
    if (hand[i].type == led && pick-- == 0) return i;
  return -1;
}

// Takes the first master it may play. Failing that, it leads at random, follows with the first
// card of the led suit in hand order, or when void throws a random card, trumps included.
int AI::Easy() {
  const auto& hand = player->cards;
  const int n = static_cast<int>(hand.size());
  const auto& field = Table().fieldCards;
  if (field.empty()) {
    for (int i = 0; i < n; ++i)
      if (IsMaster(hand[i])) return i;
    return rng_->Range(0, n);
  }
  const CardType led = Table().LedSuit();
  int first = -1;
  for (int i = 0; i < n; ++i) {
    if (hand[i].type != led) continue;
    if (IsMaster(hand[i])) return i;
    if (first < 0) first = i;
  }
  return first >= 0 ? first : rng_->Range(0, n);
}

}  // namespace hokm
