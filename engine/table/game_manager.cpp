/*
 * Sets up a table when the scene opens and keeps the shown cards in step with the rules' table.
 * The constructor fills the deck, gives each seat a driver, hooks up the saver for an offline
 * match and makes this table the thread's current one. Hands hold card ids, which CardAt turns
 * into the shown Card, so after a sort SnapHand copies the new order into slots and poses.
 */
#include "engine/table/game_manager.h"

#include "engine/save/data_base_handler.h"
#include "engine/save/saved_game_writer.h"

namespace hokm {
namespace {
// Per thread: a simulator may run tables on several.
thread_local GameManager* gInstance = nullptr;
}  // namespace

GameManager::GameManager(Random& random)
    : GameManager(Scheduler::Instance(), random, TableSettings{}) {}

// Members are built in the order the header declares them, so `owner`, `allCards` and `layout`
// must stay declared above `hokmTimer` and `motion_`, which take them here.
GameManager::GameManager(Scheduler& sched, Random& random, TableSettings tableSettings,
                         DataBaseHandler* saved, AdService* adService, PlainPrefs* plainPrefs)
    : rng(&random),
      settings(std::move(tableSettings)),
      scheduler(&sched),
      db(saved),
      ads(adService ? adService : &AdService::None()),
      prefs(plainPrefs),
      owner(sched.NewOwner()),
      hokmTimer(
          sched, random, [this](int choice) { HokmButton(choice); }, owner),
      motion_(allCards, layout, random, sched, owner) {
  for (int i = 0; i < kDeckSize; ++i) {
    allCards[i].type = SuitFromIndex(i / 13);
    allCards[i].number = i % 13;
    allCards[i].backStyle = settings.currentBack;
  }
  for (int s = 0; s < kSeatCount; ++s) {
    if (s == 0 && !settings.seat0Computer)
      drivers_[s] = std::make_unique<LocalPlayerSeat>();
    else
      drivers_[s] = std::make_unique<ComputerSeat>();
  }
  // Save() reads `settings` and `db`, so both must be set by now; listeners_ only borrows the
  // writer that writer_ owns.
  if (Save()) {
    writer_ = std::make_unique<SavedGameWriter>(*db);
    listeners_.push_back(writer_.get());
  }
  state.fieldIndex = settings.currentField;
  state.keepAwake = true;
  gInstance = this;
}

GameManager::~GameManager() {
  scheduler->StopOwned(owner);
  // A newer table on this thread may already have taken the slot; then it stays.
  if (gInstance == this) gInstance = nullptr;
}

GameManager* GameManager::Instance() {
  return gInstance;
}

void GameManager::SetSeatDriver(int seat, std::unique_ptr<SeatDriver> driver) {
  if (seat < 0 || seat >= kSeatCount || !driver) return;
  drivers_[seat] = std::move(driver);
}

// A listener must not add another from OnStep: growing the vector would break this loop.
void GameManager::RaiseStep(const StepEvent& event) {
  for (MatchListener* l : listeners_) l->OnStep(event);
}

std::vector<Card*> GameManager::HandCards(int seat) {
  std::vector<Card*> out;
  for (const CardId& c : table.players[seat].cards) out.push_back(&CardAt(c));
  return out;
}

void GameManager::ShuffelCards() {
  table.ShuffelCards(*rng);
  for (Card& c : allCards) c.faceUp = false;
}

void GameManager::SortHandCards() {
  for (int s = 0; s < kSeatCount; ++s) {
    table.SortHand(s);
    SnapHand(s);
  }
}

void GameManager::SnapHand(int seat) {
  layout.PlaceHandAnchor(seat);
  const auto& hand = table.players[seat].cards;
  const auto& full = seat == 0 ? layout.player1CardPositions : layout.anotherCardPositions;
  for (size_t i = 0; i < hand.size() && i < full.size(); ++i) {
    Card& c = CardAt(hand[i]);
    c.slotIndex = static_cast<int>(i);
    c.handsCardIndex = static_cast<int>(i);
    c.pose = layout.World(full[i]);
  }
}

}  // namespace hokm
