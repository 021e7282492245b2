/*
 * Binds the hub to the connection, the view, the scheduler and the device services, and undoes its
 * connection hooks on destruction. Start shows the waiting panels, subscribes to the connection's
 * events, then launches a repeating connectivity check and a country lookup. Replies come in
 * through those subscriptions, while in-game packets take a single callback slot that leads to
 * onRTPacket. The language preference is read anew for each message, so a change applies from the
 * next text on.
 */
#include "client/core.h"

#include <ctime>

#include "platform/runtime/log.h"

namespace hokm::client {

namespace {
Core* gCore = nullptr;
}  // namespace

Core::Core(CoreServices services)
    : net_(services.connection),
      view_(services.view),
      scheduler_(services.scheduler),
      prefs_(services.protectedPrefs),
      messaging_(services.messaging),
      reachability_(services.reachability),
      http_(services.http),
      config_(std::move(services.config)) {
  // A second hub created while the first lives does not replace it, and does not take over when
  // the first one goes.
  if (gCore == nullptr) gCore = this;
  owner_ = scheduler_.NewOwner();
  // The scene's catalogues: every item at price 0, only the first one owned.
  lstavatars.assign(std::max(services.catalogues.avatars, 1), CatalogueItem{});
  lstcards.assign(std::max(services.catalogues.cardBacks, 1), CatalogueItem{});
  lstcardsfront.assign(std::max(services.catalogues.cardFronts, 1), CatalogueItem{});
  // The sizes above are raised to at least 1, so item 0 exists even when a catalogue is configured
  // with 0 items.
  lstavatars[0].isOpen = lstcards[0].isOpen = lstcardsfront[0].isOpen = true;
}

Core::~Core() {
  // The routines and handlers use this object, so they are stopped and removed before its members
  // go. net_ outlives the hub and would otherwise call into a destroyed one.
  scheduler_.StopOwned(owner_);
  for (auto& unsubscribe : unsubscribe_) unsubscribe();
  net_.ReciveRTdata = nullptr;
  net_.myPeerId = nullptr;
  if (gCore == this) gCore = nullptr;
}

Core* Core::Instance() {
  return gCore;
}

void Core::Start() {
  view_.SetVisible(Panel::kWaiting, true);
  view_.SetVisible(Panel::kWaitingText, true);
  view_.SetVisible(Panel::kNoInternetText, false);
  InitServerListeners();
  // Checked here as well because checkConnectivity first waits 2 seconds; without this, an offline
  // start would show the wrong text until then.
  if (reachability_ != nullptr && !reachability_->Reachable()) {
    view_.SetVisible(Panel::kWaiting, true);
    view_.SetVisible(Panel::kNoInternetText, true);
    view_.SetVisible(Panel::kWaitingText, false);
  }
  scheduler_.Start(checkConnectivity(), owner_);
  StartMessaging();
  scheduler_.Start(getCountry(0), owner_);
}

void Core::InitServerListeners() {
  ClientBehaviourScript& n = net_;
  auto listen = [this](auto& event, auto handler) {
    const uint64_t id = event.Add(handler);
    // The captured reference is to the event inside net_, which outlives the hub, so it is still
    // valid when the destructor runs this.
    unsubscribe_.push_back([&event, id] { event.Remove(id); });
    return id;
  };
  listen(n.OnConnected, [this] { onconnected(); });
  listen(n.OnDisconnected, [this] { ondisconnected(); });
  listen(n.OnDeviceLogin, [this](const protocol::User_Data& u) { Device_Login_Sucsess(u); });
  listen(n.OnDeviceLoginError, [this](int32_t e) { OnDeviceLoginError(e); });
  // This listener's id is also kept on its own, so it can be removed separately from the rest.
  nameChangeListener_ = listen(n.OnChangeDisplayname, [this](const protocol::User_Data& u) {
    Change_Displayname_Sucsess(u);
  });
  listen(n.OnChangeDisplaynameErr, [this](int32_t e) { OnChangeDisplaynameErr(e); });
  listen(n.OnSearchPlayer, [this](const protocol::User_Data& u) { onSearchPlayer(u); });
  listen(n.OnFriendRequest, [this](const protocol::CallbackReturn& c) { onFriendRequest(c); });
  listen(n.OnMessage, [this](const protocol::Model_Message& m) { OnMessages(m); });
  listen(n.OnFriendList, [this](const protocol::Model_Friend& f) { OnFriendList(f); });
  listen(n.OnAcseptFriend, [this](const protocol::CallbackReturn& c) { OnAcseptFriend(c); });
  listen(n.OnDeclineFriend, [this](const protocol::CallbackReturn& c) { OnDeclineFriend(c); });
  listen(n.OnAddScoreLeaderboard, [this] { OnAddScoreLeaderboard(); });
  listen(n.OnGetLeaderBoard, [this](const std::string& d) { OnGetLeaderBoard(d); });
  listen(n.OnMatchNotFind, [this] { OnMatchNotFind(); });
  listen(n.OnMatchFind, [this](const protocol::Model_Room& r) { OnMatchFind(r); });
  listen(n.OnDisconncetFromRoom, [this](const protocol::User_Room& u) { OnDisconncetFromRoom(u); });
  listen(n.OnLoginError, [this](const std::string& e) { OnLoginError(e); });
  listen(n.OnLogin, [this](const protocol::User_Data& u) { OnLogin(u); });
  listen(n.OnSendCoin, [this](const protocol::CallbackReturn& c) { onSendCoinResult(c); });
  listen(n.OnSendPrize, [this](const protocol::CallbackReturn& c) { onSendPrizeResult(c); });
  listen(n.OnGetNow, [this](const protocol::ServerClock& c) { OnGetNowCallback(c); });
  // These two are single slots, not events, so they have no entry in unsubscribe_ and the
  // destructor clears them by hand.
  net_.ReciveRTdata = [this](const protocol::PacketRT& p) { ReciveRTPacket(p); };
  net_.myPeerId = [this] { return mypeerid; };
}

// Loops without an exit of its own; StopOwned in the destructor ends it. A missing reachability
// service counts as always reachable.
Routine Core::checkConnectivity() {
  while (true) {
    co_await WaitRealtime{2};
    const bool reachable = reachability_ == nullptr || reachability_->Reachable();
    // A restored network only swaps the texts and leaves the kWaiting panel as it is. A lost one
    // raises that panel, except in offline mode, where play goes on without the server.
    if (reachable) {
      view_.SetVisible(Panel::kWaitingText, true);
      view_.SetVisible(Panel::kNoInternetText, false);
    } else if (!offlinegame) {
      view_.SetVisible(Panel::kWaiting, true);
      view_.SetVisible(Panel::kNoInternetText, true);
      view_.SetVisible(Panel::kWaitingText, false);
    }
  }
}

void Core::StartMessaging() {
  if (messaging_ == nullptr) return;
  messaging_->CheckDependencies([this](bool ok, const std::string& status) {
    if (!ok) {
      Log("Could not resolve all Firebase dependencies: " + status);
      return;
    }
    messaging_->OnTokenReceived([this](const std::string& token) { OnTokenReceived(token); });
    firebaseIsReady = true;
    Log("Firebase is ready");
  });
}

void Core::OnTokenReceived(const std::string& token) {
  mytoken = token;
  // A token can arrive before sign-in. It is then only kept in mytoken, since there is no userId
  // to send it for.
  if (!myUser.userId.empty()) sendToken();
}

void Core::sendToken() {
  protocol::ScriptData script;
  script.extraString = mytoken;
  protocol::Model_Users user;
  user.userId = myUser.userId;
  // The token is wrapped twice: ScriptData becomes a JSON string, which is then one field of the
  // record that is serialised again on sending.
  user.scriptData = protocol::ToJson(script);
  net_.SetTokenId(user);
}

void Core::ExitGame() {
  view_.Quit();
}

void Core::ReciveRTPacket(const protocol::PacketRT& packet) {
  if (onRTPacket) onRTPacket(packet);
}

void Core::OfflineMode(bool offline) {
  view_.SetInteractable(Control::kOnlineButtons, !offline);
  // Hidden whichever way the mode switches, unlike the buttons, which follow the flag.
  view_.SetVisible(Panel::kHomeWaiting, false);
  offlinegame = offline;
}

void Core::ChangeLang(bool farsiOn) {
  // Stored first, because the view and the langEv listeners may read the preference when told of
  // the change.
  prefs_.SetBool("farsi", farsiOn);
  view_.LanguageChanged();
  langEv.Raise();
}

bool Core::farsi() const {
  return prefs_.GetBool("farsi", false);
}

void Core::ShowMessage(Text text, std::string_view argument) {
  view_.ShowMessage(Pick(text, farsi(), argument));
}

namespace {

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the local struct, not the buffer shared by callers of localtime.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// A line break, the local time, then the text in the colour of its kind.
void LogLine(std::string_view colour, std::string_view text) {
  // At 14:05:09, Log("hi") gives a line break and then "14:05:09  : <color=#FFFFFFFF>hi</color>".
  std::string line = "\n";
  line.append(LocalTime()).append("  : <color=").append(colour).append(">");
  line.append(text).append("</color>");
  hokm::Log(line);
}

}  // namespace

// Inside Core an unqualified Log means this member, so the messaging lines above also get the time
// and colour.
void Core::Log(std::string_view text) {
  LogLine("#FFFFFFFF", text);
}

void Core::LogError(std::string_view text) {
  LogLine("#FF0000FF", text);
}

}  // namespace hokm::client
