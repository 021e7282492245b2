#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/rules/card_id.h"

namespace hokm {

// Two-letter card names for tools and logs: rank (A K Q J T 9 ... 2) then suit (H S D C for
// Del, Pik, Khesht, Khaj), e.g. "TD" is the ten of diamonds.

std::string CardName(CardType type, int number);
std::optional<CardId> ParseCard(std::string_view text);
char SuitLetter(CardType type);                            // 'H' 'S' 'D' 'C', '-' for None
std::optional<CardType> ParseSuit(std::string_view text);  // "H" "S" "D" "C" or "none"

}  // namespace hokm
