/*
 * Carries out trump choices and card turns for the local person and the computer. The person's
 * side only opens the input and returns, while the computer's side decides and hands its result to
 * SelectHokm or PlaceCard itself. A computer turn runs as a routine on the table's scheduler
 * because the decision may span several frames.
 */
#include "engine/table/seat_driver.h"

#include "engine/ai/expert_player.h"
#include "engine/rules/variant.h"
#include "engine/table/game_manager.h"
#include "platform/runtime/log.h"

namespace hokm {

Routine LocalPlayerSeat::ChooseTrump(GameManager& table, int seat) {
  table.EnableHokmPanel();
  co_await WaitForSeconds{0.2};
}

void LocalPlayerSeat::TakeTurn(GameManager& table, int seat) {
  table.isOurTurn = true;
}

void LocalPlayerSeat::TimeRanOut(GameManager& table, int seat) {
  table.RandomSelect(seat);
}

Routine ComputerSeat::ChooseTrump(GameManager& table, int seat) {
  const bool saras = table.settings.isGameWithSaras;
  int choice = table.ai[seat].chooseHokm(table.ViewFor(seat), saras);
  if (!ChoiceOffered(choice, saras)) {
    // Waiting for a choice that never comes would hang the table.
    Log("Computer hakem chose " + std::to_string(choice) + ", naming Del");
    choice = 0;
  }
  co_await table.SelectHokm(choice, true);
  co_await WaitForSeconds{0.2};
}

void ComputerSeat::TakeTurn(GameManager& table, int seat) {
  table.isOurTurn = false;
  table.scheduler->Start(SampleAIAction(table, seat), table.owner);
}

Routine ComputerSeat::SampleAIAction(GameManager& table, int seat) {
  if (table.settings.isOnline || table.settings.isRobot) co_await WaitForSeconds{0.5};
  AI& ai = table.ai[seat];
  const auto& hand = table.table.players[seat].cards;
  // Copied before choosing, since the choice may change the flag; the table is told only of a
  // difference.
  const bool hokmlazem = ai.hokmlazem;
  int index = ai.diff == AIDiff::Expert ? co_await ExpertCard(table, seat)
                                        : ai.getNextCardToPlaceIndex(table.ViewFor(seat));
  // An Expert without a card arrives here as -1 and gets a random one instead, so the turn still
  // goes on.
  if (index < 0 || index >= static_cast<int>(hand.size())) {
    Log("Computer player gave no card for seat " + std::to_string(seat));
    index = ai.GetRandomNextCard(table.ViewFor(seat));
    if (index < 0 || index >= static_cast<int>(hand.size())) co_return;
  }
  if (ai.hokmlazem != hokmlazem) table.NoteHokmLazem(ai.hokmlazem);
  co_await table.PlaceCard(seat, hand[index], false);
}

Task<int> ComputerSeat::ExpertCard(GameManager& table, int seat) {
  ExpertPlayer& expert = ExpertPlayer::Instance();
  // When Begin declines the position, -1 sends the caller to its random choice.
  if (!expert.Begin(table.ViewFor(seat))) co_return -1;
  const double slice = expert.Options().sliceMs;
  while (!expert.Work(slice)) co_await NextFrame{};
  // The expert names a card, while the caller needs its position in the hand.
  std::optional<CardId> card = expert.Chosen();
  co_return card ? table.table.players[seat].IndexOf(*card) : -1;
}

}  // namespace hokm
