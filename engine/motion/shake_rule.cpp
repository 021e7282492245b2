/*
 * Compares trick positions: with three cards down, a trump on a plain lead shakes the camera only
 * if the strongest index is 2.
 */
#include "engine/motion/shake_rule.h"

namespace hokm {

bool ShouldShakeCamera(const Table& table) {
  const CardType trump = table.hokm;
  const auto& trick = table.fieldCards;
  if (trump == CardType::None || trick.empty() || trick.back().card.type != trump) return false;
  if (trick.size() == 1) return true;
  if (table.LedSuit() == trump) return false;
  return table.findStrongestFieldCard() == static_cast<int>(trick.size()) - 1;
}

}  // namespace hokm
