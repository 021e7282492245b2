#pragma once
#include "engine/rules/card_type.h"

namespace hokm {

// The hakem's choice codes: 0..3 a trump suit, 4 saras, 5 naras, 6 taknaras.
inline constexpr int kSarasChoice = 4, kNarasChoice = 5, kTaknarasChoice = 6;

// A choice as a variant and a trump; codes outside 0..6 give none/None.
GameType GameTypeForChoice(int choice);
CardType TrumpForChoice(int choice);
// The code of a variant and trump, -1 while nothing is chosen.
int ChoiceFor(GameType gameType, CardType hokm);
// Whether the trump panel offers `choice`: the suits always, the no-trump variants with saras.
constexpr bool ChoiceOffered(int choice, bool isGameWithSaras) {
  return choice >= 0 && choice <= (isGameWithSaras ? kTaknarasChoice : 3);
}

}  // namespace hokm
