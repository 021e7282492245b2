#pragma once
// Core: the client's hub for the whole run. It signs in by device on every connect, keeps the
// signed-in account, its copy of the game settings, the cosmetics catalogues with the player's
// ownership, the coin balance and the state of the current online match, and turns the player's
// actions into requests and the server's replies into what the screens show (through CoreView).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/client_behaviour_script.h"
#include "client/client_config.h"
#include "client/client_texts.h"
#include "client/core_view.h"
#include "client/device_services.h"
#include "platform/http/http_client.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/scheduler.h"

namespace hokm::client {

// How many items each catalogue that ships with the client holds. Item 0 of each is owned
// from the start.
struct CatalogueSizes {
  int avatars = 20;
  int cardBacks = 14;
  int cardFronts = 3;
};

// What the hub is wired to. Everything is borrowed and must outlive the hub; the optional
// services may be null (no push, no country lookup, a network that is always there).
struct CoreServices {
  CoreServices(ClientBehaviourScript& connection, CoreView& view, Scheduler& scheduler,
               ProtectedPrefs& protectedPrefs)
      : connection(connection), view(view), scheduler(scheduler), protectedPrefs(protectedPrefs) {}
  ClientBehaviourScript& connection;
  CoreView& view;
  Scheduler& scheduler;
  ProtectedPrefs& protectedPrefs;
  MessagingService* messaging = nullptr;
  const Reachability* reachability = nullptr;
  http::HttpClient* http = nullptr;
  ClientConfig config;
  CatalogueSizes catalogues;
};

class Core {
 public:
  explicit Core(CoreServices services);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The live hub of the process (the first one created while none lives), or nullptr.
  static Core* Instance();

  // Start-up: the waiting overlay, the listeners, the connectivity watch, the messaging
  // service and the country lookup. The connection connects on its own.
  void Start();

  // Sign-in and account.
  void OfflineMode(bool offline);
  void loginOrRegister();
  // The register button: the first display name (named `register` on the screens).
  void Register();
  void ChangeDisplayname();
  void Auth();
  void OnAuthentication(const protocol::User_Data& resp);
  void fillAvatars();
  void fillCards();
  void fillCardsfront();
  void checkSpinAvv();
  void sendToken();
  void ExitGame();
  void ReciveRTPacket(const protocol::PacketRT& packet);
  void OnPlayerDisconnected(int32_t peerId);
  void onFindMatch() { started = false; }

  // Friends, messages, matches with friends.
  void SearchFriend();
  void ReqFriend2();
  void getFriendList();
  void AcseptReq(const std::string& friendid);
  void DeclineReq(const std::string& friendid, int block);
  void reqGame(const std::string& id, const std::string& nam);
  void reqFriendGame();
  void startFriendlyGame(const std::string& friendId);
  void sendMatchReq(const std::string& friendid);
  void declineGame(const std::string& friendid);
  void FriendRequest(const std::string& friendid);
  void AcseptFriendRequest(const std::string& friendid);
  void DeclineFriendRequest(const std::string& friendid);
  void SearchPlayerByDisplayname(const std::string& name);
  void Get_All_Friends();
  void AddScoreToLeaderboard();
  void getLeaderboard();
  void logInterAd();

  // Coins, prizes, the clock and the wheel. Each coin change and each prize request keeps its
  // own continuation until its reply: replies come back in the order of the requests.
  void SendCoin(int32_t coin, std::function<void()> result, std::function<void()> err);
  void SendPrize(int32_t coin, std::function<void()> result);
  void showSpin();
  void checktime(int64_t now, int64_t lastspin);

  // Cosmetics; an index outside its catalogue changes nothing.
  void changeAvatar(int32_t indx);
  void changeCard(int32_t indx);
  void changeCardfront(int32_t indx);
  void ChangeLang(bool farsi);

  // A message box with one of the hub's texts, in the player's language.
  void Notify(Text text) { ShowMessage(text); }
  // Whether texts are shown in Persian now.
  bool prefsFarsi() const { return farsi(); }

  static void Log(std::string_view text);
  static void LogError(std::string_view text);

  // The language-changed event.
  Event<> langEv;

  // Account and device.
  protocol::User_Data myUser;
  std::string myid;
  std::string uname;
  int32_t coincount = 0;
  int32_t avatarindx = 0;
  std::string avatars;
  std::string mytoken;
  std::string mycountry = "iran";
  bool offlinegame = false;
  bool firebaseIsReady = false;
  bool fromlast = false;
  // How many device sign-ins succeeded in this run.
  int signIns = 0;

  // Settings delivered at sign-in.
  // Prices by item index; an entry that is missing or no number keeps the scene's price.
  std::vector<std::optional<int32_t>> avatargheymats;
  int32_t spinhours = 0;
  std::vector<std::string> rewards;
  std::string downloadlink;
  int32_t dastCount = 3;
  // League n (1 to 6) is entry n - 1.
  std::array<std::string, 6> leaguename{};
  std::array<int32_t, 6> leaguevoroodi{}, leagueprize{}, leaguedast{};
  int32_t videoreward = 0;
  int32_t voroodifriendly = 0;
  int32_t friendlyprize = 0;
  int32_t refralprize = 0;
  int32_t isrobotEnabled = 0;
  std::vector<std::optional<int32_t>> cardgheymats;
  std::vector<std::optional<int32_t>> cardgheymatsfront;
  int32_t intercount = 0;
  std::string privacy;

  // Catalogues and choices.
  std::vector<CatalogueItem> lstavatars, lstcards, lstcardsfront;
  std::vector<std::string> cards, cardsfront;
  int32_t currSelectedCard = 0;
  int32_t currSelectedCardFront = 0;

  // The current online match.
  bool isOnline = false;
  bool isRobot = false;
  bool isfriendly = false;
  int32_t mypeerid = 0;
  int32_t anotherpeerid = 0;
  std::string anotheename;
  int32_t anotheravatar = 0;
  std::vector<protocol::User_Room> playersInfo;
  int32_t currdast = 0;
  int32_t currvoroodi = 0;
  int32_t currcoinprize = 10;
  bool started = false;

  // Fixed values.
  int32_t roundforsat = 10;
  int32_t waitforoppoment = 15;
  int32_t hokmselectforsat = 6;
  bool admobEnable = true;

  // Friends, messages, coins and the wheel.
  std::string friendid;
  std::string friendId;
  std::string friendname;
  std::string currfriendid;
  std::string currfriendnam;
  std::vector<protocol::Model_Message> smsList;
  int64_t dt = 0;
  int64_t timenow = 0;  // ms since 1970-01-01 UTC
  bool forspin = false;
  std::string codeprizemsg = "با کد معرف شما ثبت نام کرده است! جایزه به شما تعلق گرفت!";

  // In-game envelopes go here (the online table sets it).
  std::function<void(const protocol::PacketRT&)> onRTPacket;

 private:
  friend struct CoreTestAccess;

  void InitServerListeners();
  Routine checkConnectivity();
  Routine getCountry(double delay);
  void Processjson(const std::string& data);
  void OnTokenReceived(const std::string& token);
  void StartMessaging();
  // The plain values of the settings (leagues, rewards, the robot switch).
  void ApplySettings(const protocol::Model_Settings& settings);

  // Handlers of the connection's events.
  void onconnected();
  void ondisconnected();
  void Device_Login_Sucsess(const protocol::User_Data& udata);
  void OnDeviceLoginError(int32_t errcode);
  void Change_Displayname_Sucsess(const protocol::User_Data& udata);
  void OnChangeDisplaynameErr(int32_t errcode);
  void onSearchPlayer(const protocol::User_Data& udata);
  void onFriendRequest(const protocol::CallbackReturn& cr);
  void OnMessages(const protocol::Model_Message& message);
  void OnFriendList(const protocol::Model_Friend& friends);
  void OnAcseptFriend(const protocol::CallbackReturn& cr);
  void OnDeclineFriend(const protocol::CallbackReturn& cr);
  void OnAddScoreLeaderboard();
  void OnGetLeaderBoard(const std::string& data);
  void OnMatchNotFind();
  void OnMatchFind(const protocol::Model_Room& room);
  void OnDisconncetFromRoom(const protocol::User_Room& user);
  void OnLoginError(const std::string& err);
  void OnLogin(const protocol::User_Data& udata);
  void onSendCoinResult(const protocol::CallbackReturn& cr);
  void onSendPrizeResult(const protocol::CallbackReturn& cr);
  void OnGetNowCallback(const protocol::ServerClock& data);

  void initSMS(const protocol::Model_Message& message);
  void ShowFriendReq(const protocol::Model_Message& message);
  void ShowMatchFriendReq(const protocol::Model_Message& message);
  void ShowCodePrize(const std::string& name);
  void ShowCoins();
  void ShowMessage(Text text, std::string_view argument = {});
  bool farsi() const;
  // A request carrying `extraString` and `extrInt` in its ScriptData, for the own account.
  protocol::Model_Users Arguments(std::string extraString, int32_t extrInt = 0) const;
  // The avatar to show for a number from the server: 0 when it is outside the catalogue.
  int32_t ShownAvatar(int32_t avatar) const;
  bool WheelFree(int64_t now, int64_t lastspin) const;
  // changeCard and changeCardfront: the same change on either card list.
  void ChangeCardList(Catalogue kind, int32_t indx);

  ClientBehaviourScript& net_;
  CoreView& view_;
  Scheduler& scheduler_;
  ProtectedPrefs& prefs_;
  MessagingService* messaging_;
  const Reachability* reachability_;
  http::HttpClient* http_;
  ClientConfig config_;

  struct CoinWait {
    std::function<void()> result;
    std::function<void()> err;
  };
  std::deque<CoinWait> coinWaits_;
  std::deque<std::function<void()>> prizeWaits_;
  std::deque<bool> clockWaits_;  // forspin of each clock request in flight
  // Whether this run has processed an account (the existing-player branch of OnAuthentication).
  bool accountProcessed_ = false;
  int unreadCount_ = 0;
  uint64_t nameChangeListener_ = 0;
  uint64_t owner_ = 0;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace hokm::client
