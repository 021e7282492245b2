/*
 * Runs the client's Core without a window: a paced loop advances the scheduler and steps the
 * network while event handlers update a small set of step flags that decide when the loop may
 * stop. A sign-in starts the chain of clock request, registration if the account has no name,
 * player search and friend request. The optional matches follow, then the friend list, and the
 * report is filled last from the hub and the network object. Losing the connection clears the
 * flags of unanswered requests, so the next sign-in can send them again.
 */
#include "apps/hokm-bot/bot.h"

#include "apps/hokm-bot/bot_play.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "client/client_config.h"
#include "platform/runtime/log.h"
#include "protocol/json_writer.h"

namespace hokm::bot {

using client::Core;
using client::Input;

std::string ToJson(const BotReport& report) {
  // Qualified on purpose: a plain ToJson call would choose this very function and recurse.
  return protocol::ToJson(report);
}

namespace {

// With no time given, the steps get this long before the bot gives up on them; the friend
// list at the end gets the same again.
constexpr double kStepSeconds = 30;
// 25 ms, so end conditions are tested about 40 times a second.
constexpr double kFrameSeconds = 1.0 / 40;

// What the bot waits for. A request lost with the connection is asked again after the next
// sign-in.
struct Steps {
  bool failed = false;
  bool clockRead = false;
  bool registering = false;
  bool searching = false;
  bool requesting = false;
  // Also set when the search finds nobody, so that the wait ends; failed then tells the two
  // outcomes apart.
  bool friendDone = false;
  // A count, not a flag, because several requests can be waiting at one sign-in.
  int accepting = 0;
};

class Bot {
 public:
  explicit Bot(const BotOptions& options)
      : options_(options),
        plain_(std::filesystem::path(options.dataDir) / "prefs.json"),
        protected_(std::filesystem::path(options.dataDir) / "protected.json",
                   std::filesystem::path(options.dataDir) / "install.key"),
        messaging_(scheduler_, plain_) {
    // Precondition: options.server parses as HOST:PORT. The result is dereferenced without a test,
    // and main checks it before calling RunBot.
    const auto endpoint = client::ParseHostPort(options.server);
    protocol::ServerSettings settings;
    settings.serverIP = endpoint->host;
    settings.serverPort = endpoint->port;
    net_ = std::make_unique<client::ClientBehaviourScript>(
        std::make_unique<client::EnetClientLink>(), settings, client::DeviceIdentifier(plain_));
    client::CoreServices services(*net_, view_, scheduler_, protected_);
    services.messaging = &messaging_;
    core_ = std::make_unique<Core>(std::move(services));
  }

  bool Run(BotReport& report) {
    core_->Start();
    // Subscribed before InitializeServer, so the handlers are in place when the first sign-in
    // arrives.
    Listen();
    net_->InitializeServer();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double stepsUntil = options_.seconds > 0 ? options_.seconds : kStepSeconds;
    // With seconds set, finished steps do not end the loop: at seconds = 10 and steps done after 1
    // s, it still runs the full 10 s. With 0 it stops as soon as the steps are done, or after 30
    // s.
    Pump([&] { return options_.seconds > 0 ? elapsed() >= options_.seconds : StepsDone(); },
         [&] { return elapsed() >= stepsUntil; });
    bool stepsOk = StepsDone() && !steps_.failed;
    if (stepsOk && !options_.play.empty()) {
      // Turns a relative limit into a point on this run's clock. done is asked once more after the
      // loop to tell success from a timeout, so it must bear repeated calls.
      const PumpFn pump = [&](const std::function<bool()>& done, double seconds) {
        const double until = elapsed() + seconds;
        Pump(done, [&] { return elapsed() >= until; });
        return done();
      };
      stepsOk = PlayMatches(options_, *core_, *net_, view_, scheduler_, pump, report);
    }
    // The report's friend list, asked for last so that it shows the run's friendships.
    bool listed = false;
    std::vector<BotFriend> friends;
    // Captures locals by reference, so it must be removed before Run returns.
    const uint64_t listener = net_->OnFriendList.Add([&](const protocol::Model_Friend& list) {
      for (const auto& f : list.friends) friends.push_back({f.userId, f.displayName, f.pending});
      listed = true;
    });
    const double listUntil = elapsed() + kStepSeconds;
    bool asked = false;
    Pump(
        [&] {
          // Sent from the done test so that it waits for a connection and a known user id; asked
          // keeps it from being sent again on each frame.
          if (!asked && net_->connectedToServer && !core_->myUser.userId.empty()) {
            net_->GetAllFriends();
            asked = true;
          }
          return listed;
        },
        [&] { return elapsed() >= listUntil; });
    net_->OnFriendList.Remove(listener);
    report.userId = core_->myUser.userId;
    report.displayName = core_->myUser.displayName;
    report.coins = core_->coincount;
    report.friends = std::move(friends);
    report.connects = net_->connects;
    report.signIns = core_->signIns;
    return stepsOk && listed;
  }

 private:
  // Steps get the measured time, not the nominal frame. If a frame's work takes 40 ms, the 25 ms
  // wake-up time has already passed, the sleep returns at once and the next dt is about 0.04. A
  // condition that already holds costs no frame.
  template <typename Done, typename GiveUp>
  void Pump(Done done, GiveUp giveUp) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!done() && !giveUp()) {
      std::this_thread::sleep_until(last + std::chrono::duration<double>(kFrameSeconds));
      const auto now = Clock::now();
      const double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      scheduler_.Advance(dt);
      net_->Step(dt);
    }
  }

  // clockRead keeps this false before the first answers, while the other flags are still idle. It
  // can be true after a refused registration, so Run tests failed separately.
  bool StepsDone() const {
    return steps_.clockRead && !steps_.registering && steps_.accepting == 0 &&
           (options_.friendName.empty() || steps_.friendDone);
  }

  void Listen() {
    client::ClientBehaviourScript& n = *net_;
    n.OnDeviceLogin.Add([this](const protocol::User_Data& account) { SignedIn(account); });
    n.OnDisconnected.Add([this] {
      // Left set, these flags would make SignedIn and AfterAccount return early after a reconnect,
      // and the lost step would not be repeated.
      steps_.registering = steps_.searching = steps_.requesting = false;
      steps_.accepting = 0;  // the requests that are still stored come again at sign-in
    });
    n.OnChangeDisplayname.Add([this](const protocol::User_Data&) {
      if (!steps_.registering) return;
      steps_.registering = false;
      AfterAccount();
    });
    n.OnChangeDisplaynameErr.Add([this](int32_t code) {
      if (!steps_.registering) return;
      Log("register refused: " + std::to_string(code));
      steps_.registering = false;
      steps_.failed = true;
    });
    n.OnGetNow.Add([this](const protocol::ServerClock&) { steps_.clockRead = true; });
    n.OnSearchPlayer.Add([this](const protocol::User_Data& found) {
      // PlayMatches searches through the same event for friend:NAME; this test keeps its results
      // from starting a friend request here.
      if (!steps_.searching) return;
      steps_.searching = false;
      // The bot's own id counts as not found, since it cannot befriend itself.
      if (found.userId.empty() || found.userId == core_->myUser.userId) {
        Log("no player named " + options_.friendName);
        steps_.failed = steps_.friendDone = true;
        return;
      }
      steps_.requesting = true;
      core_->FriendRequest(found.userId);
    });
    n.OnFriendRequest.Add([this](const protocol::CallbackReturn&) {
      if (!steps_.requesting) return;
      steps_.requesting = false;
      steps_.friendDone = true;
    });
    n.OnAcseptFriend.Add([this](const protocol::CallbackReturn&) {
      // A disconnect may have reset the count already; a negative value would keep StepsDone
      // false.
      if (steps_.accepting > 0) --steps_.accepting;
    });
    n.OnMessage.Add([this](const protocol::Model_Message& message) {
      if (message.messageType != protocol::messageType::FriendRequest) return;
      ++steps_.accepting;
      core_->AcseptReq(message.desc);
    });
  }

  void SignedIn(const protocol::User_Data& account) {
    // Through the hub, so that its own clock request at sign-in keeps its answer.
    if (!steps_.clockRead) core_->showSpin();
    if (!account.displayName.empty()) return AfterAccount();
    // Without a name to offer, an unnamed account stays unnamed and the friend search does not
    // start.
    if (options_.name.empty() || steps_.registering) return;
    steps_.registering = true;
    // Register takes no arguments, so the name must be in the view's input before the call.
    view_.inputs[Input::kRegisterName] = options_.name;
    core_->Register();
  }

  // The account has a name: ask the named player for friendship until it is answered.
  void AfterAccount() {
    if (options_.friendName.empty() || steps_.friendDone || steps_.searching || steps_.requesting) {
      return;
    }
    steps_.searching = true;
    core_->SearchPlayerByDisplayname(options_.friendName);
  }

  BotOptions options_;
  // Initialised in declaration order: messaging_ is built from scheduler_ and plain_ and must stay
  // below them.
  Scheduler scheduler_;
  PlainPrefs plain_;
  ProtectedPrefs protected_;
  client::DesktopMessaging messaging_;
  client::RecordingView view_;
  std::unique_ptr<client::ClientBehaviourScript> net_;
  // Declared after the objects it is built on, so it is destroyed before them.
  std::unique_ptr<Core> core_;
  Steps steps_;
};

}  // namespace

bool RunBot(const BotOptions& options, BotReport& report) {
  std::filesystem::create_directories(options.dataDir);
  Bot bot(options);
  return bot.Run(report);
}

}  // namespace hokm::bot
