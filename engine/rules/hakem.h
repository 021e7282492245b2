#pragma once
#include "engine/rules/card_id.h"

namespace hokm {

// The search for the first hakem deals face-up cards to consecutive seats in the order of
// play, from a random seat, until an ace shows: that seat is the first hakem.
constexpr int NextSearchSeat(int seat) {
  return (seat + 1) % kSeatCount;
}
constexpr bool EndsHakemSearch(CardId shown, GameType gameType) {
  return getNumber(shown, gameType) == kAce;
}

// After a hand the hakem stays when its team won, otherwise the next seat becomes hakem.
constexpr int NextHakem(int hakemSeat, int winningTeam) {
  return TeamOf(hakemSeat) == winningTeam ? hakemSeat : (hakemSeat + 1) % kSeatCount;
}

}  // namespace hokm
