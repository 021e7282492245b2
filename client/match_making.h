#pragma once
// MatchMaking: the search panel of the online home. It asks the server for another player (a
// quick match, a league or a named friend), counts the search down, may start a robot game
// when nobody comes, reports readiness once a room is formed, pays the entry fee when the
// server starts the match and then opens the table (`onStartNewGame`). Its screen parts go
// through the hub's CoreView.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/client_behaviour_script.h"
#include "client/client_texts.h"
#include "client/core_view.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"
#include "protocol/records/room.h"

namespace hokm::client {

class Core;

// Sets the hub's match length, entry fee and prize from the match kind (0 friend, 1 quick and
// league 1, 2-6 the other leagues), so that both players of a room end at the same hand.
void ApplyMatchKind(Core& core, int32_t code);

class MatchMaking {
 public:
  enum class State { kClosed, kSearching, kNotFound, kFound, kRobot, kStarting, kPlaying };

  // `generator` draws the robot chance, name and avatar; none: one seeded from the clock.
  MatchMaking(Core& core, ClientBehaviourScript& net, CoreView& view, Scheduler& scheduler,
              Random* generator = nullptr);
  ~MatchMaking();
  MatchMaking(const MatchMaking&) = delete;
  MatchMaking& operator=(const MatchMaking&) = delete;

  void findPlayers(int32_t Scode, bool isfake);
  void MatchWithFriend(const std::string& friendid);
  void Retry();
  void Close();
  void canceMatch();
  // STARTGAME from the server: taken once, in the found state, for the current room.
  void StartGame(const protocol::PacketRT& packet);
  void playerdisconnected();
  // Runs `onSuccess` with `chanceOfSuccess` percent, else `onFailure` (either may be empty).
  static void SplitAtRandom(Random& generator, int chanceOfSuccess,
                            const std::function<void()>& onSuccess,
                            const std::function<void()>& onFailure);

  State state = State::kClosed;
  bool fakegame = false;
  protocol::Match_Setting setting;
  bool hasSetting = false;
  int32_t currscode = 1;
  int32_t mypeerid = 0, anotherpeerid = 0;
  protocol::Model_Room tempRTSessionInfo;
  int32_t currtime = 30;
  int32_t MatchTime = 60;
  float fill = 1;            // the countdown bar
  int32_t robotSecond = -1;  // the drawn second of the robot chance, -1 before a countdown
  std::vector<std::string> robotNames;  // empty: the names that ship with the game
  // The fee is paid: the game scene opens (the hub's isOnline and isRobot tell which table).
  std::function<void()> onStartNewGame;

 private:
  void Listen();
  void Unlisten();
  void SearchScreen(Text text);
  void OnMatchMakingCallback(const protocol::CallbackReturn& result);
  void OnMatchFound(const protocol::Model_Room& room);
  void OnMatchNotFound();
  void StartTimer();
  void StopTimer();
  Routine starttimer();
  void ShowNotFound();
  void gotoRobotGame();
  Routine delayedStartBot();
  void startnewgame();
  void check4gamestarted();
  void SendSearch(const std::string& extraString);

  Core& core_;
  ClientBehaviourScript& net_;
  CoreView& view_;
  Scheduler& scheduler_;
  Random ownGenerator_;
  Random& generator_;
  uint64_t owner_ = 0;
  RoutineHandle countdown_{};
  TimerHandle startCheck_{};
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace hokm::client
