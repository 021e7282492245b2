#pragma once
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "engine/card_notation.h"
#include "engine/game_manager.h"

namespace hokm::testing_ai {

// A table laid out from card names: four hands ("AS KH 2C"), the trick so far and the trump.
// The trick was played by the seats before `me`, so `me` is next. The record of play is made
// consistent with the hands (master cards follow from what is still held).
class AiTable : public ::testing::Test {
 protected:
  Random rng{7};
  GameManager gm{rng};

  Card& Named(const std::string& name) {
    auto id = ParseCard(name);
    EXPECT_TRUE(id.has_value()) << name;
    return gm.CardAt(id->type, id->number);
  }

  // `trump` is "H" "S" "D" "C" or "none" (with the variant `game`).
  void Setup(int me, const std::string& trump, const std::array<std::string, 4>& hands,
             const std::string& trick = "", GameType game = GameType::hokm) {
    gm.gameType = game;
    gm.hokm = trump == "none" ? CardType::None : *ParseSuit(trump);
    for (Card& c : gm.allCards) c.isActive = false;
    for (int s = 0; s < kSeatCount; ++s) {
      Player& p = gm.players[s];
      p.cards.clear();
      std::istringstream in(hands[s]);
      for (std::string name; in >> name;) {
        Card& c = Named(name);
        c.player = &p;
        c.isActive = true;
        p.cards.push_back(&c);
      }
      gm.SortHand(p);
      p.ai.diff = AIDiff::Easy;
      p.ai.hokmlazem = false;
      p.nadare = {};
    }
    gm.fieldCards.clear();
    std::istringstream in(trick);
    std::vector<std::string> played;
    for (std::string name; in >> name;) played.push_back(name);
    for (size_t k = 0; k < played.size(); ++k) {
      Card& c = Named(played[k]);
      c.player = &gm.players[(me + kSeatCount - played.size() + k) % kSeatCount];
      gm.fieldCards.push_back(&c);
    }
    for (int s = 0; s < kSuitCount; ++s) gm.maxOfCards[s] = gm.HighestInHands(SuitFromIndex(s));
    gm.typesGone = {};
    me_ = me;
  }

  AI& Ai(AIDiff diff) {
    AI& ai = gm.players[me_].ai;
    ai.diff = diff;
    return ai;
  }
  std::string NameAt(int index) const {
    const auto& hand = gm.players[me_].cards;
    if (index < 0 || index >= static_cast<int>(hand.size())) return "#" + std::to_string(index);
    return CardName(hand[index]->type, hand[index]->number);
  }
  std::string Play(AIDiff diff) { return NameAt(Ai(diff).getNextCardToPlaceIndex()); }

  int me_ = 0;
};

}  // namespace hokm::testing_ai
