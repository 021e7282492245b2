/*
 * Runs one search at a time as a state machine: the server's settings start the countdown, and
 * then a room, a not-found answer, a robot game or the end of the countdown settles the search. A
 * room leads to the ready message, STARTGAME and the fee; a robot game goes straight to the fee.
 * Replies and timers can arrive late, so handlers check `state` before they act, and a step sets
 * its state before it sends anything whose answer depends on it. Timers and routines belong to
 * `owner_`.
 */
#include "client/match_making.h"

#include <chrono>

#include "client/core.h"
#include "engine/table/names.h"
#include "protocol/json_reader.h"
#include "protocol/json_writer.h"

namespace hokm::client {

using protocol::CallbackReturn;
using protocol::Model_Room;

void ApplyMatchKind(Core& core, int32_t code) {
  if (code <= 0) {
    core.currdast = core.dastCount;
    core.currvoroodi = core.voroodifriendly;
    core.currcoinprize = core.friendlyprize;
    return;
  }
  // Codes from 1 map to index code - 1: 1 reads index 0, while 9 is capped at 6 and reads index 5,
  // so the league arrays need six entries.
  const int i = std::min(code, 6) - 1;
  core.currdast = core.leaguedast[i];
  core.currvoroodi = core.leaguevoroodi[i];
  core.currcoinprize = core.leagueprize[i];
}

namespace {
uint64_t ClockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                               1000);
}
}  // namespace

MatchMaking::MatchMaking(Core& core, ClientBehaviourScript& net, CoreView& view,
                         Scheduler& scheduler, Random* generator)
    : core_(core),
      net_(net),
      view_(view),
      scheduler_(scheduler),
      ownGenerator_(ClockSeed()),
      generator_(generator ? *generator : ownGenerator_),
      owner_(scheduler.NewOwner()) {}

MatchMaking::~MatchMaking() {
  // The owned timers and routines use `this`, so they are stopped before the panel goes.
  scheduler_.StopOwned(owner_);
  Unlisten();
}

void MatchMaking::Unlisten() {
  for (auto& unsubscribe : unsubscribe_) unsubscribe();
  unsubscribe_.clear();
}

// Each listener exactly once, however many searches the panel has run.
void MatchMaking::Listen() {
  Unlisten();
  // Each entry pairs the id with its event, held by reference, so the connection must outlive this
  // panel, whose destructor still removes the listeners.
  auto listen = [this](auto& event, auto handler) {
    const uint64_t id = event.Add(handler);
    unsubscribe_.push_back([&event, id] { event.Remove(id); });
  };
  listen(net_.OnMatchMakingCallback, [this](const CallbackReturn& r) { OnMatchMakingCallback(r); });
  listen(net_.OnMatchFind, [this](const Model_Room& room) { OnMatchFound(room); });
  listen(net_.OnMatchNotFind, [this] { OnMatchNotFound(); });
}

void MatchMaking::SearchScreen(Text text) {
  view_.SetVisible(Panel::kMatchRetry, false);
  view_.SetVisible(Panel::kMatchStatusText, true);
  view_.SetLabel(Label::kMatchMyName, core_.uname);
  view_.SetLabel(Label::kMatchOtherName, "????");
  view_.SetLabel(Label::kMatchStatus, Pick(text, core_.prefsFarsi()));
  state = State::kSearching;
  // Forgets the last search's settings, so a cancel before the new ones arrive sends no old
  // matchId.
  hasSetting = false;
  mypeerid = anotherpeerid = 0;
  tempRTSessionInfo = {};
  StopTimer();
  scheduler_.CancelInvoke(startCheck_);
  Listen();
}

void MatchMaking::SendSearch(const std::string& extraString) {
  protocol::ScriptData script;
  script.extrInt = currscode;
  script.extraString = extraString;
  protocol::User_Data request;
  request.scriptData = protocol::ToJson(script);
  net_.MatchMaking(request);
}

void MatchMaking::findPlayers(int32_t Scode, bool isfake) {
  fakegame = isfake;
  core_.isfriendly = false;
  view_.ShowAvatar(Picture::kMatchMe, core_.avatarindx);
  currscode = Scode;
  ApplyMatchKind(core_, Scode);
  SearchScreen(Text::kSearchOpponent);
  // A fake search only shows the screen; with no request sent, canceMatch has nothing to withdraw
  // from the server.
  if (!fakegame) SendSearch("");
}

void MatchMaking::MatchWithFriend(const std::string& friendid) {
  fakegame = false;
  core_.isfriendly = true;
  currscode = 0;
  ApplyMatchKind(core_, 0);
  SearchScreen(Text::kSearchOpponentFriend);
  Core::Log("GSM| Attempting Matchmaking...");
  core_.friendId = friendid;
  SendSearch(friendid);
}

void MatchMaking::OnMatchMakingCallback(const CallbackReturn& result) {
  if (state != State::kSearching) return;
  // The settings come as JSON in the Error field. A new search has no countdown until they are
  // read, because timePriod gives its length.
  auto parsed = protocol::FromJson<protocol::Match_Setting>(result.Error);
  if (!parsed) return;
  setting = *parsed;
  hasSetting = true;
  MatchTime = setting.timePriod;
  StartTimer();
}

void MatchMaking::StartTimer() {
  StopTimer();
  countdown_ = scheduler_.Start(starttimer(), owner_);
}

void MatchMaking::StopTimer() {
  scheduler_.Stop(countdown_);
  countdown_ = {};
}

Routine MatchMaking::starttimer() {
  // The robot roll happens at most once, when the seconds left equal robotSecond: with MatchTime
  // 60 and a draw of 25 it comes after 35 seconds. A MatchTime of 20 or less never reaches it,
  // since the first check already sees 19 at most.
  robotSecond = generator_.Range(20, 40);
  currtime = MatchTime;
  fill = 1;
  while (currtime > 0) {
    co_await WaitForSeconds{1.0};
    --currtime;
    fill = static_cast<float>(currtime) / 60.0f;
    if (currtime == robotSecond && core_.isrobotEnabled == 1 && !core_.isfriendly &&
        state == State::kSearching) {
      bool robot = false;
      SplitAtRandom(
          generator_, 90, [&] { robot = true; }, nullptr);
      if (robot) {
        Core::Log("robot...");
        gotoRobotGame();
        co_return;
      }
    }
  }
  if (state == State::kSearching) ShowNotFound();
}

void MatchMaking::SplitAtRandom(Random& generator, int chanceOfSuccess,
                                const std::function<void()>& onSuccess,
                                const std::function<void()>& onFailure) {
  // With a chance of 90, draws 0 to 89 succeed and 90 or more fail.
  const int r = generator.Range(0, 100);
  if (r < chanceOfSuccess) {
    if (onSuccess) onSuccess();
  } else if (onFailure) {
    onFailure();
  }
}

void MatchMaking::ShowNotFound() {
  state = State::kNotFound;
  view_.SetLabel(Label::kMatchStatus, Pick(Text::kNotFound, core_.prefsFarsi()));
  scheduler_.Invoke(
      [this] {
        view_.SetVisible(Panel::kMatchRetry, true);
        view_.SetVisible(Panel::kMatchStatusText, false);
      },
      1.0, TimeKind::kGame, owner_);
}

void MatchMaking::OnMatchNotFound() {
  if (state != State::kSearching) return;
  StopTimer();
  ShowNotFound();
}

void MatchMaking::Retry() {
  SearchScreen(core_.isfriendly ? Text::kSearchOpponentFriend : Text::kSearchOpponent);
  SendSearch(core_.isfriendly ? core_.friendId : "");
  // Starts at once with the MatchTime of the search before; the server's settings restart it when
  // they come.
  StartTimer();
}

void MatchMaking::OnMatchFound(const Model_Room& room) {
  // Only a search in progress takes a room.
  if (state != State::kSearching) return;
  Core::Log("Match Found!...");
  tempRTSessionInfo = room;
  net_.currRoom = room;
  core_.isRobot = false;
  view_.SetLabel(Label::kMatchStatus, Pick(Text::kReadyWait, core_.prefsFarsi()));
  StopTimer();
  core_.playersInfo.clear();
  // Our own entry is told by userId and gives only the peer id; another user's entry fills the
  // opponent's name, avatar and peer id, which the table later uses to filter messages.
  for (const protocol::User_Room& user : room.users) {
    if (user.userId == core_.myUser.userId) {
      mypeerid = core_.mypeerid = user.peerId;
      continue;
    }
    core_.playersInfo.push_back(user);
    view_.SetLabel(Label::kMatchOtherName, user.displayName);
    core_.anotheename = user.displayName;
    anotherpeerid = core_.anotherpeerid = user.peerId;
    core_.anotheravatar = user.avatar;
    view_.ShowAvatar(Picture::kMatchOther, user.avatar);
  }
  Core::Log("my perrid " + std::to_string(mypeerid) + "  anorhre " + std::to_string(anotherpeerid));
  core_.onFindMatch();
  // Set before the ready message goes out, because StartGame accepts the server's answer only in
  // this state.
  state = State::kFound;
  protocol::PacketRT ready;
  ready.OpCodes = protocol::OPCODE::I_AM_READY;
  ready.targetPeerId = -1;
  ready.relible = true;
  net_.SendDataRT(ready, true);
  scheduler_.CancelInvoke(startCheck_);
  // If STARTGAME has not come after 35 seconds, the room is given up as though the opponent had
  // left.
  startCheck_ = scheduler_.Invoke([this] { check4gamestarted(); }, 35.0, TimeKind::kGame, owner_);
}

void MatchMaking::check4gamestarted() {
  startCheck_ = {};
  if (state == State::kFound) playerdisconnected();
}

void MatchMaking::playerdisconnected() {
  if (state != State::kFound && state != State::kStarting) return;
  net_.RemoveRTsession();
  canceMatch();
  // After the cancel, whose "------" would otherwise hide why the search ended.
  view_.SetLabel(Label::kMatchStatus, Pick(Text::kTeammateLeft, core_.prefsFarsi()));
  state = State::kNotFound;
  view_.SetVisible(Panel::kMatchRetry, true);
  view_.SetVisible(Panel::kMatchStatusText, false);
}

void MatchMaking::canceMatch() {
  view_.SetLabel(Label::kMatchStatus, "------");
  StopTimer();
  scheduler_.CancelInvoke(startCheck_);
  // Other states stay as they are: callers such as Close and gotoRobotGame set their own
  // afterwards.
  if (state == State::kSearching || state == State::kNotFound) state = State::kClosed;
  if (fakegame) return;
  protocol::ScriptData script;
  if (hasSetting) script.extraString = setting.matchId;
  protocol::User_Data request;
  request.scriptData = protocol::ToJson(script);
  net_.CancelMatchMaking(request);
  net_.RemoveRTsession();
}

void MatchMaking::Close() {
  canceMatch();
  state = State::kClosed;
}

void MatchMaking::gotoRobotGame() {
  // Comes first: it closes the search and writes "------", which the state and label below
  // replace.
  canceMatch();
  state = State::kRobot;
  core_.isRobot = true;
  view_.SetLabel(Label::kMatchStatus, Pick(Text::kReadyWait, core_.prefsFarsi()));
  core_.playersInfo.clear();
  const std::vector<std::string> names = robotNames.empty() ? LoadNames() : robotNames;
  core_.anotheename = names[generator_.Range(0, static_cast<int>(names.size()))];
  view_.SetLabel(Label::kMatchOtherName, core_.anotheename);
  core_.anotheravatar = generator_.Range(0, static_cast<int>(core_.lstavatars.size()));
  view_.ShowAvatar(Picture::kMatchOther, core_.anotheravatar);
  scheduler_.Start(delayedStartBot(), owner_);
}

Routine MatchMaking::delayedStartBot() {
  co_await WaitForSeconds{static_cast<double>(generator_.Range(1, 3))};
  // Close during the wait leaves kRobot, and then no fee is taken.
  if (state != State::kRobot) co_return;
  core_.SendCoin(
      -core_.currvoroodi, [this] { startnewgame(); },
      [this] {
        state = State::kNotFound;
        core_.Notify(Text::kConnectionProblem);
      });
}

void MatchMaking::StartGame(const protocol::PacketRT& packet) {
  if (state != State::kFound || packet.roomId != tempRTSessionInfo.roomId || core_.started) return;
  core_.started = true;
  state = State::kStarting;
  scheduler_.CancelInvoke(startCheck_);
  // For a fee of 50 SendCoin gets -50. kStarting is already set, since startnewgame, its success
  // callback, refuses states other than that and kRobot.
  const int32_t fee = core_.isfriendly ? core_.voroodifriendly : core_.currvoroodi;
  core_.SendCoin(
      -fee, [this] { startnewgame(); },
      [this] {
        canceMatch();
        state = State::kNotFound;
        core_.Notify(Text::kConnectionProblem);
      });
}

void MatchMaking::startnewgame() {
  // The panel may have been closed while the coin request was under way; the table then stays
  // shut.
  if (state != State::kStarting && state != State::kRobot) return;
  core_.isOnline = true;
  state = State::kPlaying;
  if (onStartNewGame) onStartNewGame();
}

}  // namespace hokm::client
