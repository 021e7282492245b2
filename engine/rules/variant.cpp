/*
 * Translates between the single choice code and the pair of variant and trump. Codes 0..3 double
 * as suit indices, so code 2 becomes hokm with suit 2, and ChoiceFor turns that pair back into 2.
 */
#include "engine/rules/variant.h"

namespace hokm {

GameType GameTypeForChoice(int choice) {
  if (choice >= 0 && choice <= 3) return GameType::hokm;
  switch (choice) {
    case kSarasChoice:
      return GameType::saras;
    case kNarasChoice:
      return GameType::naras;
    case kTaknarasChoice:
      return GameType::taknaras;
    default:
      return GameType::none;
  }
}

CardType TrumpForChoice(int choice) {
  return choice >= 0 && choice <= 3 ? SuitFromIndex(choice) : CardType::None;
}

int ChoiceFor(GameType gameType, CardType hokm) {
  switch (gameType) {
    case GameType::hokm:
      // The variant can be set before its suit is, and that still counts as no choice.
      return hokm == CardType::None ? -1 : SuitIndex(hokm);
    case GameType::saras:
      return kSarasChoice;
    case GameType::naras:
      return kNarasChoice;
    case GameType::taknaras:
      return kTaknarasChoice;
    default:
      return -1;
  }
}

}  // namespace hokm
