/*
 * Converts between cards and their short names by position in two letter tables, giving
 * placeholders for unknown values and an empty result for unreadable text.
 */
#include "engine/rules/card_notation.h"

namespace hokm {
namespace {
// The position is the card number: 'T' is at 8, so "TD" parses to number 8.
constexpr std::string_view kRanks = "23456789TJQKA";
// The order must match CardType, because positions are cast straight to it.
constexpr std::string_view kSuits = "HSDC";
}  // namespace

char SuitLetter(CardType type) {
  const int i = SuitIndex(type);
  return i >= 0 && i < 4 ? kSuits[i] : '-';
}

std::string CardName(CardType type, int number) {
  std::string out;
  out += number >= 0 && number < 13 ? kRanks[number] : '?';
  out += SuitLetter(type);
  return out;
}

std::optional<CardType> ParseSuit(std::string_view text) {
  if (text == "none") return CardType::None;
  if (text.size() != 1) return std::nullopt;
  const auto i = kSuits.find(text[0]);
  if (i == std::string_view::npos) return std::nullopt;
  return SuitFromIndex(static_cast<int>(i));
}

std::optional<CardId> ParseCard(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  const auto rank = kRanks.find(text[0]);
  const auto suit = ParseSuit(text.substr(1));
  if (rank == std::string_view::npos || !suit || *suit == CardType::None) return std::nullopt;
  return CardId{*suit, static_cast<int>(rank)};
}

}  // namespace hokm
