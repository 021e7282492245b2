/*
 * Plays the requested online matches one after another, pumping frames while it waits for a table,
 * for the match to end and for prize replies. Callbacks on the session and the prize event count
 * results into the report and set the values those waits test. A search that ends in not-found is
 * repeated, while a search or match that outlasts its limit ends the run as failed.
 */
#include "apps/hokm-bot/bot_play.h"

#include <chrono>

#include "client/online_session.h"
#include "platform/runtime/log.h"

namespace hokm::bot {

// quick and league1 both give code 1, league4 gives 4, and friend:Sara gives 0 with the name Sara.
// On failure code keeps its old value, but friendName is already cleared.
bool ParsePlay(const std::string& play, int& code, std::string& friendName) {
  friendName.clear();
  if (play == "quick") {
    code = 1;
    return true;
  }
  // The size test comes first: it keeps play[6] in range and rejects league12.
  if (play.size() == 7 && play.starts_with("league") && play[6] >= '1' && play[6] <= '6') {
    code = play[6] - '0';
    return true;
  }
  if (play.starts_with("friend:") && play.size() > 7) {
    code = 0;
    friendName = play.substr(7);
    return true;
  }
  return false;
}

namespace {
// A search is given this long (the server answers within a minute), a match this long.
constexpr double kSearchSeconds = 90;
constexpr double kMatchSeconds = 1800;
}  // namespace

bool PlayMatches(const BotOptions& options, client::Core& core, client::ClientBehaviourScript& net,
                 client::CoreView& view, Scheduler& scheduler, const PumpFn& pump,
                 BotReport& report) {
  int code = 1;
  std::string friendName;
  if (!ParsePlay(options.play, code, friendName)) return false;
  // Only game time is scaled; the limits given to pump remain real seconds.
  scheduler.SetTimeScale(options.speed);
  Random tableRng(static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  client::OnlineSession session(core, net, view, scheduler, tableRng, true);
  client::MatchMaking& mm = session.matchMaking();

  std::string friendId;
  if (!friendName.empty()) {
    const uint64_t found = net.OnSearchPlayer.Add([&](const protocol::User_Data& user) {
      if (!user.userId.empty() && user.userId != core.myUser.userId) friendId = user.userId;
    });
    core.SearchPlayerByDisplayname(friendName);
    const bool ok = pump([&] { return !friendId.empty(); }, kSearchSeconds);
    // Removed before the result is tested, so neither path leaves a handler that refers to this
    // call's locals.
    net.OnSearchPlayer.Remove(found);
    if (!ok) {
      Log("no player named " + friendName);
      return false;
    }
  }

  int answered = 0;
  const uint64_t prizes = net.OnSendPrize.Add([&](const protocol::CallbackReturn&) { ++answered; });
  bool ended = false;
  session.onMatchEnded = [&](client::OnlineTable& table, OnlineEnd how) {
    ended = true;
    ++report.matches;
    const Table& t = table.table().table;
    // A departed opponent is a win whatever the score. An equal score counts as neither, so wins
    // plus losses can be less than matches.
    if (how == OnlineEnd::kOpponentLeft || t.team1GameScore > t.team2GameScore) ++report.wins;
    else if (t.team1GameScore < t.team2GameScore) ++report.losses;
    if (table.flow()) report.divergences += table.flow()->divergences;
  };
  bool ok = true;
  for (int match = 0; ok && match < options.matches; ++match) {
    ended = false;
    auto search = [&] {
      if (friendName.empty()) mm.findPlayers(code, false);
      else mm.MatchWithFriend(friendId);
    };
    search();
    // A search nobody answered is asked again; the match itself has its own deadline.
    while (ok && !session.table()) {
      // The result is ignored because the state tells more: a table means success, not-found means
      // search again, and anything else means the time ran out.
      pump([&] { return session.table() || mm.state == client::MatchMaking::State::kNotFound; },
           kSearchSeconds);
      if (session.table()) break;
      if (mm.state != client::MatchMaking::State::kNotFound) ok = false;
      else search();
    }
    ok = ok && pump([&] { return ended; }, kMatchSeconds);
    // Read while the table is still there; CloseTable comes next.
    if (session.table()) report.prizeRequests += session.table()->prizeRequests;
    session.CloseTable();
  }
  // The last prize answers before the bot goes.
  ok = pump([&] { return answered >= report.prizeRequests; }, kSearchSeconds) && ok;
  net.OnSendPrize.Remove(prizes);
  return ok && report.matches == options.matches;
}

}  // namespace hokm::bot
