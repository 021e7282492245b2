/*
 * Checks how the list of player names and the short card notation are read from text. Names must
 * come back non-empty and distinct, even when the text holds none, while text that is not a card
 * must yield no value.
 */
#include "engine/table/names.h"

#include <gtest/gtest.h>

#include <set>

namespace hokm {
namespace {

TEST(NamesTest, ParsingTrimsDropsAndTopsUp) {
  EXPECT_EQ(ParseNames("\"علی\"\r\n  رضا \n\n\nعلی\nسارا\n"),
            (std::vector<std::string>{"علی", "رضا", "سارا"}));
  // Each text holds fewer than three usable names, so the parser has to add its own: "یک\nیک\nدو"
  // gives only two distinct ones.
  for (const char* text : {"", "\n\n  \n", "\"\"", "تنها", "یک\nیک\nدو"}) {
    auto names = ParseNames(text);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_GE(distinct.size(), 3u) << text;
    EXPECT_EQ(distinct.size(), names.size()) << text;
    for (auto& n : names) EXPECT_FALSE(n.empty());
  }
}

TEST(NamesTest, ShippedListIsPersianAndDistinct) {
  auto names = LoadNames();
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_GE(names.size(), 30u);
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_EQ(names.front(), "علی");
}

}  // namespace
}  // namespace hokm

#include "engine/rules/card_notation.h"

namespace hokm {
namespace {
TEST(CardNotationTest, NamesRoundTripAndBadTextIsRefused) {
  for (int t = 0; t < 4; ++t)
    for (int n = 0; n < 13; ++n) {
      auto id = ParseCard(CardName(SuitFromIndex(t), n));
      ASSERT_TRUE(id);
      EXPECT_EQ(*id, (CardId{SuitFromIndex(t), n}));
    }
  EXPECT_EQ(CardName(CardType::Khesht, 8), "TD");
  // Wrong length, unknown rank, unknown suit and lower case are all refused.
  for (const char* bad : {"", "T", "TDX", "1H", "AX", "ah", "A-"})
    EXPECT_FALSE(ParseCard(bad)) << bad;
  EXPECT_EQ(ParseSuit("none"), CardType::None);
  EXPECT_FALSE(ParseSuit("N"));
}
}  // namespace
}  // namespace hokm
