#pragma once
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "engine/ai/ai.h"
#include "engine/rules/card_notation.h"
#include "engine/rules/table.h"
#include "platform/runtime/random.h"

namespace hokm::testing_ai {

// A table laid out from card names: four hands ("AS KH 2C"), the trick so far and the trump.
// The trick was played by the seats before `me`, so `me` is next. The record of play is made
// consistent with the hands (master cards follow from what is still held).
class AiTable : public ::testing::Test {
 protected:
  Random rng{7};
  Table table;
  std::array<AI, kSeatCount> ais;

  CardId Named(const std::string& name) {
    auto id = ParseCard(name);
    EXPECT_TRUE(id.has_value()) << name;
    return id.value_or(CardId{});
  }
  AIView View() { return {table, me_, rng}; }

  // `trump` is "H" "S" "D" "C" or "none" (with the variant `game`).
  void Setup(int me, const std::string& trump, const std::array<std::string, 4>& hands,
             const std::string& trick = "", GameType game = GameType::hokm) {
    table.gameType = game;
    table.hokm = trump == "none" ? CardType::None : *ParseSuit(trump);
    for (int s = 0; s < kSeatCount; ++s) {
      Player& p = table.players[s];
      p.cards.clear();
      std::istringstream in(hands[s]);
      for (std::string name; in >> name;) p.cards.push_back(Named(name));
      table.SortHand(s);
      ais[s].diff = AIDiff::Easy;
      ais[s].hokmlazem = false;
      p.nadare = {};
    }
    table.fieldCards.clear();
    std::istringstream in(trick);
    std::vector<std::string> played;
    for (std::string name; in >> name;) played.push_back(name);
    for (size_t k = 0; k < played.size(); ++k)
      table.fieldCards.push_back(
          {Named(played[k]), static_cast<int>((me + kSeatCount - played.size() + k) % kSeatCount)});
    for (int s = 0; s < kSuitCount; ++s)
      table.maxOfCards[s] = table.HighestInHands(SuitFromIndex(s));
    table.typesGone = {};
    me_ = me;
  }

  // The computer player of `me`, shown the table (so its hand searches can be asked too).
  AI& Ai(AIDiff diff) {
    AI& ai = ais[me_];
    ai.diff = diff;
    ai.Look(View());
    return ai;
  }
  std::string NameAt(int index) const {
    const auto& hand = table.players[me_].cards;
    if (index < 0 || index >= static_cast<int>(hand.size())) return std::to_string(index) + "#";
    return CardName(hand[index].type, hand[index].number);
  }
  std::string Play(AIDiff diff) { return NameAt(Ai(diff).getNextCardToPlaceIndex(View())); }

  int me_ = 0;
};

}  // namespace hokm::testing_ai
