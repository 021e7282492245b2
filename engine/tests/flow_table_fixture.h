#pragma once
#include <functional>
#include <memory>
#include <set>

#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"

namespace hokm::flowtest {

// Calls `onEvent` for every table event.
class HookView : public TableView {
 public:
  std::function<void(TableEvent, int)> onEvent;
  void OnTableEvent(TableEvent e, int arg) override {
    if (onEvent) onEvent(e, arg);
  }
};

// A table on its own virtual clock over a given preference store.
struct FlowTable {
  Scheduler scheduler;
  Random rng;
  DataBaseHandler db;
  HookView view;
  std::unique_ptr<GameManager> gm;

  FlowTable(PlainPrefs& prefs, uint64_t seed, TableSettings settings) : rng(seed), db(prefs) {
    gm = std::make_unique<GameManager>(scheduler, rng, settings, &db, nullptr, &prefs);
    gm->view = &view;
  }
  void Start() { gm->StartScene(); }
  // One wake-up of the virtual clock; false when nothing is left to do.
  bool Step() {
    auto delay = scheduler.NextWakeupDelay();
    if (!delay) return false;
    scheduler.Advance(*delay);
    return true;
  }
  void Finish() { scheduler.RunUntilIdle(1e6); }
};

inline TableSettings ComputerSettings(int dast, int difficulty, bool saras) {
  TableSettings s;
  s.dastCount = dast;
  s.gameDifficulty = difficulty;
  s.isGameWithSaras = saras;
  s.seat0Computer = true;
  return s;
}

// Every card is in exactly one hand, the trick or a won pile.
inline bool AllCardsOnce(const GameManager& gm) {
  std::set<int> seen;
  size_t count = 0;
  auto add = [&](CardId c) {
    seen.insert(c.Index());
    ++count;
  };
  for (const Player& p : gm.table.players)
    for (CardId c : p.cards) add(c);
  for (const PlayedCard& p : gm.table.fieldCards) add(p.card);
  for (int team = 1; team <= 2; ++team)
    for (const PlayedCard& p : gm.table.PileOf(team)) add(p.card);
  return count == 52 && seen.size() == 52;
}

}  // namespace hokm::flowtest
