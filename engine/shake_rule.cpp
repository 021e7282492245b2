/*
 * Judges the trick with the played card already laid, so a lone field card means it led.
 */
#include "engine/shake_rule.h"

#include "engine/game_manager.h"

namespace hokm {

bool ShouldShakeCamera(const GameManager& table, const Card& played) {
  const CardType trump = table.hokm;
  if (trump == CardType::None || played.type != trump || table.fieldCards.empty()) return false;
  if (table.fieldCards.size() == 1) return true;
  // Past the lead case, a trump lead means this trump merely followed suit.
  if (table.LedSuit() == trump) return false;
  for (const Card* c : table.fieldCards)
    if (c != &played && c->type == trump && c->getNumber() > played.getNumber()) return false;
  return true;
}

}  // namespace hokm
