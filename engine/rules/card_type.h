#pragma once
#include <cstdint>

namespace hokm {

// Suit. Also the trump of a hand: None when the hand has no trump or none was chosen yet.
enum class CardType : int32_t { Del = 0, Pik = 1, Khesht = 2, Khaj = 3, None = 4 };

// Variant of a hand; `none` until the hakem has chosen.
enum class GameType : int32_t { hokm = 0, naras = 1, saras = 2, taknaras = 3, none = 4 };

// Levels of the computer player. Expert does not read the other hands; the others' rules do.
enum class AIDiff : int32_t { Easy = 0, Normal = 1, Hard = 2, Expert = 3 };
inline constexpr int kMaxDifficulty = 3;

inline constexpr int kSuitCount = 4;
inline constexpr int kSeatCount = 4;
inline constexpr int kHandSize = 13;
inline constexpr int kDeckSize = 52;
inline constexpr int kAce = 12;

inline constexpr int SuitIndex(CardType t) {
  return static_cast<int>(t);
}
inline constexpr CardType SuitFromIndex(int i) {
  return static_cast<CardType>(i);
}

// Seats: 0 bottom (the local player), 1 right, 2 top, 3 left; play passes s -> s + 1.
inline constexpr int PartnerOf(int seat) {
  return (seat + 2) % 4;
}
inline constexpr int FirstOpponentOf(int seat) {
  return (seat + 1) % 4;
}  // plays after
inline constexpr int SecondOpponentOf(int seat) {
  return (seat + 3) % 4;
}  // plays before
// Team 1 is seats 0 and 2, team 2 seats 1 and 3.
inline constexpr int TeamOf(int seat) {
  return seat % 2 == 0 ? 1 : 2;
}

}  // namespace hokm
