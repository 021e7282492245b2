#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/ai.h"
#include "engine/motion/card.h"
#include "engine/motion/table_input.h"
#include "engine/motion/table_layout.h"
#include "engine/motion/table_motion.h"
#include "engine/rules/match_step.h"
#include "engine/rules/table.h"
#include "engine/table/ad_service.h"
#include "engine/table/hokm_timer.h"
#include "engine/table/seat_driver.h"
#include "engine/table/table_settings.h"
#include "engine/table/table_state.h"
#include "engine/table/table_view.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm {

class DataBaseHandler;
class OnlineFlow;
class SavedGameWriter;
struct SavedTable;

// Counts a finished match leaves behind, for the simulator.
struct MatchStats {
  int hands = 0, kots = 0, kotsAgainstHakem = 0, tricks = 0;
};

// The table controller of the game scene: it owns the rules' table (`table`), the 52 cards as
// they are shown (`allCards`) and the state of the screen, runs the offline match on routines
// and drives each seat through its SeatDriver. One table is live per game scene; `Instance()`
// names it for the screens.
class GameManager : public DropRules {
 public:
  explicit GameManager(Random& rng = Random::Instance());
  // A table that plays matches: its routines run on `scheduler` under an owner of their own
  // (leaving the table or destroying it cancels them all), its randomness comes from `rng`
  // and its settings from the opener. `db` is the saved game (offline matches only; none:
  // nothing is saved), `prefs` the plain store for the rating answer.
  GameManager(Scheduler& scheduler, Random& rng, TableSettings settings,
              DataBaseHandler* db = nullptr, AdService* ads = nullptr, PlainPrefs* prefs = nullptr);
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  static GameManager* Instance();

  // ---- state ----
  Table table;                           // hands, trick, trump, counts, record of play
  std::array<Card, kDeckSize> allCards;  // as shown; suit-major: index = type * 13 + number
  std::array<AI, kSeatCount> ai;         // every seat's computer player (seat 0's on time-out)
  bool isGameStarted = false, isOurTurn = false, gameLock = false, isGameFinished = false;
  bool isGameEnded = false;
  float speedmultiplier = 1;
  TableLayout layout = TableLayout::Default();
  Random* rng;
  // The computer players' own draws, when they must not disturb the deals (the simulator's
  // duels deal the same cards to both seatings); none: they draw from `rng`.
  Random* aiRng = nullptr;
  TableView* view = &TableView::Silent();

  // ---- match ----
  TableSettings settings;
  TableState state;  // what the screens show
  MatchStats stats;
  Scheduler* scheduler;
  DataBaseHandler* db = nullptr;
  AdService* ads = &AdService::None();
  PlainPrefs* prefs = nullptr;
  uint64_t owner = 0;
  HokmTimer hokmTimer;  // seat 0's trump countdown in robot and online games
  // The online match on this table, which then takes the turn after each card; none offline.
  OnlineFlow* online = nullptr;

  Card& CardAt(CardId id) { return allCards[id.Index()]; }
  Card& CardAt(CardType type, int number) { return CardAt(CardId{type, number}); }
  // The cards of `seat`'s hand as shown, in hand order.
  std::vector<Card*> HandCards(int seat);
  // What `seat` may see of the table, for its computer player.
  AIView ViewFor(int seat) const { return {table, seat, aiRng ? *aiRng : *rng}; }

  // ---- seats ----
  // Replaces the driver of a seat (the online table seats its remote peer this way). The
  // default: seat 0 the local player (a computer player when settings.seat0Computer), the
  // others the computer player.
  void SetSeatDriver(int seat, std::unique_ptr<SeatDriver> driver);
  SeatDriver& DriverOf(int seat) { return *drivers_[seat]; }
  bool IsComputerSeat(int seat) const { return drivers_[seat]->IsComputer(); }
  // Adds a listener to the match's steps (kept as a pointer; it must outlive the table's
  // routines).
  void AddStepListener(MatchListener* listener) { listeners_.push_back(listener); }

  // ---- rules at seat 0 ----
  bool CanPlay() const override { return isGameStarted && isOurTurn && !gameLock; }
  bool CanDrag(const Card& card) const override { return IndexInHand(card) >= 0; }
  // The follow-suit rule for seat 0.
  bool CanPlaceCard(const Card& card) const override { return table.CanPlaceCard(0, card.Id()); }
  int IndexInHand(const Card& card) const override { return table.players[0].IndexOf(card.Id()); }

  // Shuffles the deck (Table::ShuffelCards) and turns every card face down.
  void ShuffelCards();
  // Sorts every hand and snaps the cards to the full hand layouts.
  void SortHandCards();
  void SortHand(int seat) { table.SortHand(seat); }

  // ---- match flow ----
  // The scene has started: sets the speed and starts the first hakem search or the resume.
  void StartScene();
  Routine IStartGameFirst();
  Routine IStartGame();
  void EnableHokmPanel();
  void DisableHokmPanel();
  // A button of the trump panel (0..6); ignored unless the panel offers that choice.
  void HokmButton(int index);
  Routine SelectHokm(int ct, bool send);
  Routine SelectHokmAnimation(int ct, double t);
  // Puts a card of `seat`'s hand into the trick; nothing when the seat does not hold it.
  // Seat 0's card is dropped where its pose is (or, `fromrandom`, at the time-out point).
  Routine PlaceCard(int seat, CardId card, bool fromrandom);
  // The computer player's mode changed with the card it is about to play; stored with it.
  void NoteHokmLazem(bool on) { pendingHokmLazem_ = on; }
  // What the drag layer calls on a legal drop of seat 0's card.
  void DropCard(Card& card);
  Routine GoToNextPlayer();
  Routine CalculateTurn();
  Routine FieldCardToPlayer(int p);
  // Plays a random legal card for a seat whose turn time ran out.
  void RandomSelect(int seat);
  void createHistory();
  // The per-hand banner, hidden again after 2 s.
  void ShowResult(const std::string& text);
  void ShowGameover(const std::string& text, bool win, bool disconnected);
  // Turn timer of a seat's profile (robot games).
  void StartTimer(int seat, bool start, int seconds);

  void EnableBackPanel();
  void DisableBackPanel();
  void BackPanelOK();
  void GotoHome();
  void EnableRatePanel();
  void RateOk();
  void RateSkip();
  void RateCancel();
  void EnableShowVideoPanel();
  void DisableShowVideoPanel();
  void ShowVideo();
  void EnableLoseShowVideoPanel();
  void ShowLoseVideo();
  void DisableLoseShowVideoPanel();
  // Cancels every routine, call and timer of the table.
  void LeaveTable();

  bool IsOffline() const { return settings.IsOfflineMatch(); }
  // The save of an offline match, or none.
  DataBaseHandler* Save() const { return IsOffline() ? db : nullptr; }
  static std::string ScoreText(int team1, int team2);
  // The motions of the cards, shown as the current view shows them.
  TableMotion& Motion() {
    motion_.SetView(view);
    return motion_;
  }

 private:
  friend class OnlineFlow;  // the online flow reuses the steps below
  void SnapHand(int seat);
  void Raise(TableEvent event, int arg = 0) { view->OnTableEvent(event, arg); }
  void RaiseStep(const StepEvent& event);
  StepEvent Step(MatchStep step) const { return StepEvent{step, table}; }

  // Flow steps, one concept per file (match_flow_*.cpp).
  void ResetProfiles();
  void ShowCrownOn(int seat);
  void SetTurnMarker(int seat);
  void ChooseNames();
  void SetComputerLevels();
  void GiveTurn();
  Routine DealCards(int from, int to);
  Routine NewMatch();
  Routine HakemSearch();
  Routine WaitForTrump();
  Routine Resume();
  void RestoreTable(const SavedTable& saved);
  void LayOutRestoredCards();
  Routine TurnTimer(int seat);
  Routine EndHand(int team);
  void EndMatch();
  void FadeTo(const char* scene);

  TableMotion motion_;
  std::array<std::unique_ptr<SeatDriver>, kSeatCount> drivers_;
  std::vector<MatchListener*> listeners_;
  std::unique_ptr<SavedGameWriter> writer_;
  std::vector<std::string> namePool_;
  std::optional<bool> pendingHokmLazem_;  // raised with the card it led to
  std::array<RoutineHandle, 4> turnTimers_{};
  TimerHandle resultHide_{};
};

}  // namespace hokm
