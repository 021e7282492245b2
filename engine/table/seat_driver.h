#pragma once
#include <memory>

#include "platform/runtime/routine.h"
#include "platform/runtime/task.h"

namespace hokm {

class GameManager;

// Who plays a seat. The table asks the driver when the seat is to name trump or to play; the
// driver answers through the table's own operations (a trump choice through
// GameManager::SelectHokm or HokmButton, a card through GameManager::PlaceCard), at once or
// later. The local player, the computer player and, online, the remote peer each drive seats
// this way.
class SeatDriver {
 public:
  virtual ~SeatDriver() = default;
  // `seat` is hakem and must name trump. The table waits, 0.2 s at a time, until a choice is
  // made; the routine returns when the driver has done its part.
  virtual Routine ChooseTrump(GameManager& table, int seat) = 0;
  // It is `seat`'s turn to play a card.
  virtual void TakeTurn(GameManager& table, int seat) = 0;
  // The seat's turn timer (robot and online games) ran out.
  virtual void TimeRanOut(GameManager& table, int seat) {}
  // The seat is played by the computer player (and so is not waited for).
  virtual bool IsComputer() const { return false; }
};

// Seat 0's person: the trump panel and the table input.
class LocalPlayerSeat : public SeatDriver {
 public:
  Routine ChooseTrump(GameManager& table, int seat) override;
  void TakeTurn(GameManager& table, int seat) override;
  // A random legal card, as the rules give the person who let the time run out.
  void TimeRanOut(GameManager& table, int seat) override;
};

// The computer player of the seat, reading the table through its read-only view.
class ComputerSeat : public SeatDriver {
 public:
  Routine ChooseTrump(GameManager& table, int seat) override;
  void TakeTurn(GameManager& table, int seat) override;
  bool IsComputer() const override { return true; }

 private:
  static Routine SampleAIAction(GameManager& table, int seat);
  // The Expert thinks a slice of every frame, so the table keeps moving; the index into the
  // seat's hand of its card, -1 when it gave none.
  static Task<int> ExpertCard(GameManager& table, int seat);
};

}  // namespace hokm
