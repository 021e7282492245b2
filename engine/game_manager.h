#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/ad_service.h"
#include "engine/card.h"
#include "engine/hokm_timer.h"
#include "engine/player.h"
#include "engine/table_layout.h"
#include "engine/table_settings.h"
#include "engine/table_state.h"
#include "engine/table_view.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"

namespace hokm {

class DataBaseHandler;
struct SavedTable;

// Counts a finished match leaves behind, for the simulator.
struct MatchStats {
  int hands = 0, kots = 0, kotsAgainstHakem = 0, tricks = 0;
};

// What one played card changed in the record of play (the saved game writes each change).
struct PlayRecordChange {
  bool maxOfCardsChanged = false;
  bool nadareSet = false;
  int nadareSeat = -1;
  CardType nadareSuit = CardType::None;
  CardType suit = CardType::None;
};

// The table: the 52 cards, the four seats and the state of the current hand and match. One
// table is live per game scene; `Instance()` names it for the screens.
class GameManager {
 public:
  explicit GameManager(Random& rng = Random::Instance());
  // A table that plays matches: its routines run on `scheduler` under an owner of their own
  // (leaving the table or destroying it cancels them all), its randomness comes from `rng`
  // and its settings from the opener. `db` is the saved game (offline matches only; none:
  // nothing is saved), `prefs` the plain store for the rating answer.
  GameManager(Scheduler& scheduler, Random& rng, TableSettings settings,
              DataBaseHandler* db = nullptr, AdService* ads = nullptr, PlainPrefs* prefs = nullptr);
  virtual ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  static GameManager* Instance();

  // ---- state ----
  std::array<Card, kDeckSize> allCards;  // suit-major: index = type * 13 + number
  GameType gameType = GameType::none;
  CardType hokm = CardType::None;
  std::array<Player, kSeatCount> players;
  Player* hokmPlayer = nullptr;
  int hokmPlayerNumber = 0;
  Player* currentPlayer = nullptr;
  int currentPlayerNumber = 0;
  std::vector<Card*> fieldCards;
  std::vector<Card*> shuffeledCards;
  int team1Score = 0, team2Score = 0;
  int team1GameScore = 0, team2GameScore = 0;
  std::array<int, kSuitCount> maxOfCards{12, 12, 12, 12};
  std::array<int, kSuitCount> typesGone{};
  bool isGameStarted = false, isOurTurn = false, gameLock = false, isGameFinished = false;
  bool isGameEnded = false;
  float speedmultiplier = 1;
  TableLayout layout = TableLayout::Default();
  Random* rng;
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

  Card& CardAt(CardType type, int number) { return allCards[SuitIndex(type) * 13 + number]; }

  // ---- rules ----
  // The card of the trick that wins so far (the trick must not be empty).
  Card* findStrongestFieldCard() const;
  bool CanPlay() const { return isGameStarted && isOurTurn && !gameLock; }
  bool CanDrag(const Card& card) const { return card.isActive && card.player == &players[0]; }
  // The follow-suit rule for seat 0.
  bool CanPlaceCard(const Card& card) const;
  // Suit of the trick's first card, None while the trick is empty.
  CardType LedSuit() const { return fieldCards.empty() ? CardType::None : fieldCards[0]->type; }

  // Shuffles the deck with 100 swap attempts and splits it 13 cards a seat, face down.
  void ShuffelCards();
  // Sorts every hand (highest first, suits Del, Khaj, Khesht, Pik) and snaps the cards to the
  // full hand layouts.
  void SortHandCards();
  void SortHand(Player& player);

  // ---- record of play ----
  // Resets maxOfCards to 12, typesGone to 0 and every nadare flag, as at a new hand.
  void ResetPlayRecord();
  // Applies a card that has just reached the trick: it has left its hand and is the last of
  // fieldCards.
  PlayRecordChange RecordPlayedCard(const Card& card);
  // Highest effective rank of `suit` still in any hand, or -1.
  int HighestInHands(CardType suit) const;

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
  Routine SampleAIAction();
  // Puts a card into the trick. Seat 0's card is dropped where its pose is.
  Routine PlaceCard(Card& card, bool fromrandom);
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

  bool IsComputerSeat(int seat) const { return seat != 0 || settings.seat0Computer; }
  bool TrumpChosen() const;
  bool IsOffline() const { return settings.IsOfflineMatch(); }
  // The save of an offline match, or none.
  DataBaseHandler* Save() const { return IsOffline() ? db : nullptr; }
  // The choice code (0..6) of the current hand's variant and trump, -1 before the choice.
  int CurrentChoice() const;
  static std::string ScoreText(int team1, int team2);

 private:
  void SnapHand(Player& player);

  // Flow steps, one concept per file (match_flow_*.cpp).
  void Raise(TableEvent event, int arg = 0) { view->OnTableEvent(event, arg); }
  void ResetProfiles();
  void ShowCrownOn(int seat);
  void SetTurnMarker(int seat);
  void ChooseNames();
  void LinkComputerPlayers();
  void GiveTurn();
  void SaveHandStart();
  Routine DealCards(int from, int to);
  Routine NewMatch();
  Routine HakemSearch();
  Routine WaitForTrump();
  Routine Resume();
  void RestoreTable(const SavedTable& saved);
  void LayOutRestoredCards();
  Routine TurnTimer(int seat);
  void SavePlayedCard(const Card& card, const PlayRecordChange& change);
  void ClearTrickTo(int team);
  void SaveTrickWon(int team);
  void SaveHandWon(bool matchOver);
  Routine EndHand(int team);
  void EndMatch();
  Card* WinningCard() const;
  void FadeTo(const char* scene);

  // Card motion: drawn frame by frame when a view draws cards, otherwise the card jumps to
  // its end state after the same wait (table_motion.cpp).
  Routine MoveCard(Card& card, Pose target, float scale, double t, float rotation);
  Routine DealCard(Card& card, Pose target, double t, bool faceUp);
  double DealCardNow(Card& card, double t, bool faceUp);
  Routine ShowSearchCard(Card& card, Pose target, double t);
  double ShowSearchCardNow(Card& card, Pose target, double t);
  Routine LandCard(Card& card, Pose target, double t);
  double LandCardNow(Card& card, Pose target, double t);
  Routine MoveTrick(const std::vector<Card*>& cards, int place, int team, double t);
  void RelayHand(int seat, double t);
  void StackDeck();
  bool Draws() const { return view->DrawsCards(); }

  std::vector<std::string> namePool_;
  std::optional<PlayRecordChange> fourthCard_;  // saved with the trick it completes
  std::optional<bool> pendingHokmLazem_;        // saved with the card it led to
  bool undealtStored_ = false;  // the save holds an undealt table written by this table
  bool recordStored_ = false;   // this table has stored a full record of play once
  std::array<RoutineHandle, 4> turnTimers_{};
  TimerHandle resultHide_{};
  std::vector<Card*> trickScratch_;
};

}  // namespace hokm
