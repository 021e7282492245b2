#pragma once
// The online table: two clients, each with a computer partner, play one match on two tables
// that stay in step by exchanging messages. Both run every rule themselves; the leader (the
// smaller peer id) draws the random values and sends them, the follower replays them. Each
// client plays its own seat (local 0) and its partner's (local 2) and sends those cards by
// their position in the hand; the other two seats are played from the messages.
//
// Seats: a global seat numbers the table from the leader's side (0 leader, 1 follower, 2 and 3
// their partners). The table is indexed by local seat; on the leader local = global, on the
// follower local = global ^ 1, so its turn runs -1 in local numbers.
//
// Received messages are queued and taken when the table reaches the step they belong to, so a
// late or bunched message never lands in the middle of another step. A value that cannot be
// (a position outside the hand, a swap off the deck, a trump code out of range) means the two
// tables diverged: the match ends for this client as a lost connection.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/rules/match_step.h"
#include "engine/table/seat_driver.h"
#include "platform/runtime/routine.h"

namespace hokm {

class GameManager;

// One swap of two deck positions of a recorded shuffle.
struct DeckSwap {
  int num1 = 0, num2 = 0;
  friend bool operator==(const DeckSwap&, const DeckSwap&) = default;
};
using DeckShuffle = std::vector<DeckSwap>;

// The leader's random values of a match.
struct OnlineInitVals {
  DeckShuffle shuffle;
  int current_online = 0;    // global seat where the hakem draw starts
  std::string name1, name2;  // the leader's partner (global 2) and the follower's (global 3)
  int rnd1 = 0, rnd2 = 0;    // their avatars
};

// What the online table sends to the other client. The client implements it over the room
// relay; the table calls it only while the match runs.
class OnlinePeer {
 public:
  virtual ~OnlinePeer() = default;
  virtual void SendIAm() = 0;
  virtual void SendInitVals(const OnlineInitVals& values) = 0;
  virtual void SendHokmInit(int globalHakem) = 0;
  virtual void SendReshuffle(const DeckShuffle& shuffle, int globalHakem) = 0;
  virtual void SendHokm(int choice) = 0;
  // `position` is the card's index in the hand before it was played.
  virtual void SendMe(int position) = 0;
  virtual void SendAi(int position, int seat) = 0;
};

// How an online match ended for this client.
enum class OnlineEnd { kRunning, kFinished, kOpponentLeft, kConnectionLost };

// The countdown panel shown while the table waits for the other client.
struct WaitingState {
  bool shown = false;
  int timeForstat = 0;
  int remaining = 0;
};

class OnlineFlow : public MatchListener {
 public:
  // Runs on `table` (an online, non-robot table), talks through `peer`; both must outlive it.
  OnlineFlow(GameManager& table, OnlinePeer& peer, int mypeerid, int anotherpeerid,
             int waitforoppoment = 15);
  ~OnlineFlow() override;
  OnlineFlow(const OnlineFlow&) = delete;
  OnlineFlow& operator=(const OnlineFlow&) = delete;

  // The game scene opened: profiles 0 and 1, the waiting panel and the presence handshake.
  void Start();

  // ---- messages from the other client ----
  void Receive_IAm();
  void Recevie_Init_Vals(OnlineInitVals values);
  void Recevie_Hokm_Init(int globalHakem);
  void Recevie_Reshuffle(DeckShuffle shuffle, int globalHakem);
  void Recieve_Hokm(int choice);
  void Receive_ME(int position);
  void Receive_AI(int position);
  // A message that could not be read: the tables can no longer be trusted to agree.
  void ReceiveUnreadable(const std::string& what);

  // A player left the room (the server's word, or the waiting panel ran out). Nothing once the
  // match is over; during the match it takes effect when the table next waits for the other
  // player's message and none is left.
  void OnPlayerDisconnected(int peerid);
  // The connection to the server is gone: the server has already taken this player out.
  void ConnectionLost();

  bool IsLeader() const { return leader_; }
  bool anotherIsReady = false;
  int current_online = 0;
  int hokmrecived = -1;
  DeckShuffle lstshuffle;
  WaitingState waiting;
  OnlineEnd end = OnlineEnd::kRunning;
  int divergences = 0;
  // Called once when the match ends, however it ends.
  std::function<void(OnlineEnd)> onEnded;

  // Local seat of a global seat and back (the same exchange both ways).
  int LocalSeat(int global) const { return leader_ ? global : global ^ 1; }

  void OnStep(const StepEvent& event) override;

 private:
  enum class Kind { kInitVals, kHokmInit, kReshuffle, kHokm, kMe, kAi };
  struct Message {
    Kind kind;
    OnlineInitVals values;
    int value = 0;
  };
  class RemoteSeat;

  bool Over() const;
  void Enqueue(Message message);
  // Waits until the next queued message is of `kind` and takes it; false when the match ended
  // or a message of another kind stands first (the tables diverged).
  Routine Await(Kind kind, Message& out, bool& ok);
  void Diverged(const std::string& why);
  void OpponentLeft();
  void Finish(OnlineEnd how);

  Routine SendIAmInGame();
  Routine WaitingTimer();
  void CloseWaiting();
  Routine Match();
  void SetupOnlineValues();
  bool ApplyInitVals(const OnlineInitVals& values);
  // Shuffles with recorded swaps (the leader draws them) and deals: hand k of the deck to the
  // local seat of global k when `bySeat`, else to index k (the hakem draw reads the deck only).
  void ShuffelCardsOnline();
  bool ShuffelCardsFromLeader(const DeckShuffle& shuffle, bool bySeat);
  Routine IStartGameFirstOnline(bool& ok);
  Routine IStartGameOnline(bool& ok);
  void ResetHand();
  Routine RemoteTurn(int seat);
  Routine RemoteTrump(int seat);
  bool PlayReceived(int seat, int position);

 public:
  // The table's turn after each card has landed (GameManager::PlaceCard calls it online).
  Routine GoToNextPlayerOnline();

 private:
  void GiveTurnOnline();

  GameManager& t_;
  OnlinePeer& peer_;
  int mypeerid_, anotherpeerid_;
  bool leader_;
  int dir_;
  int waitforoppoment_;
  bool handOver_ = false;
  bool otherLeft_ = false;  // the server said so; taken when the table next waits for the other
  std::deque<Message> queue_;
  std::array<std::vector<CardId>, kSeatCount> handsBefore_{};
};

// The other client's seats (local 1 and 3): their trump and cards arrive by message.
class OnlineFlow::RemoteSeat : public SeatDriver {
 public:
  explicit RemoteSeat(OnlineFlow& flow) : flow_(flow) {}
  Routine ChooseTrump(GameManager& table, int seat) override;
  void TakeTurn(GameManager& table, int seat) override;

 private:
  OnlineFlow& flow_;
};

}  // namespace hokm
