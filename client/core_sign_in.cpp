// Sign-in by device on every connect, the first display name, the account record and the
// settings, connection loss and room departure.
#include "client/core.h"
#include "client/text_lists.h"

namespace hokm::client {

using protocol::User_Data;

void Core::onconnected() {
  loginOrRegister();
  view_.SetVisible(Panel::kRegister, false);
  view_.SetVisible(Panel::kWaiting, true);
  view_.SetVisible(Panel::kWaitingText, true);
  view_.SetVisible(Panel::kNoInternetText, false);
}

void Core::loginOrRegister() {
  protocol::Model_Users request;
  // A referral code belongs to the account's creation. Once this run knows the account, a
  // device sign-in carrying one would be refused (the device has an account) on every
  // reconnect, so none is sent.
  if (myUser.userId.empty()) request.refferalCode = Trim(view_.InputText(Input::kReferralCode));
  net_.DeviceLogin(request);
}

void Core::ondisconnected() {
  view_.SetVisible(Panel::kWaiting, true);
  // The replies of requests in flight are lost with the connection; their continuations
  // would otherwise run for the replies of later requests.
  if (!coinWaits_.empty() || !prizeWaits_.empty()) {
    Log("coin requests lost with the connection: " +
        std::to_string(coinWaits_.size() + prizeWaits_.size()));
  }
  coinWaits_.clear();
  prizeWaits_.clear();
  clockWaits_.clear();
}

void Core::Device_Login_Sucsess(const User_Data& udata) {
  myUser = udata;
  ++signIns;
  Log("logined " + udata.displayName);
  // The first account of the run is processed in full, whether or not a connection was lost
  // before it (a first connect that gave up counts as a lost one). Until then, every sign-in
  // runs the processing again, so an account without a display name sees the register panel.
  if (!accountProcessed_) {
    OnAuthentication(udata);
    return;
  }
  view_.SetVisible(Panel::kBusy, false);
  view_.SetVisible(Panel::kWaiting, false);
  view_.SetVisible(Panel::kHomeWaiting, false);
  view_.SetVisible(Panel::kRegister, false);
}

void Core::OnDeviceLoginError(int32_t errcode) {
  if (errcode == 0) return;
  ShowMessage(errcode == 1 ? Text::kReferralWrong : Text::kReferralOwn);
}

void Core::Register() {
  const std::string name = Trim(view_.InputText(Input::kRegisterName));
  if (CharacterCount(name) < 4) {
    ShowMessage(Text::kLongerName);
    return;
  }
  Log("register");
  view_.SetVisible(Panel::kBusy, true);
  ChangeDisplayname();
}

void Core::ChangeDisplayname() {
  protocol::Model_Users request;
  request.scriptData = protocol::ToJson(protocol::ScriptData{});
  request.userId = myUser.userId;
  request.displayName = Trim(view_.InputText(Input::kRegisterName));
  request.refferalCode = Trim(view_.InputText(Input::kReferralCode));
  net_.ChangeDisplayName(request);
}

void Core::Change_Displayname_Sucsess(const User_Data& udata) {
  myUser = udata;
  OnAuthentication(udata);
  Log("displayname changed!...");
  // Later name changes come from the profile screen, which has its own handler.
  net_.OnChangeDisplayname.Remove(nameChangeListener_);
}

void Core::OnChangeDisplaynameErr(int32_t errcode) {
  view_.SetVisible(Panel::kBusy, false);
  switch (errcode) {
    case 1:
      return ShowMessage(Text::kNameTaken);
    case 2:
      return ShowMessage(Text::kReferralWrong);
    case 3:
      return ShowMessage(Text::kReferralOwn);
    default:
      return;
  }
}

void Core::Auth() {
  if (myUser.userId.empty()) return;
  Log("fromlasttt");
  fromlast = true;
  OnAuthentication(myUser);
}

void Core::OnAuthentication(const User_Data& resp) {
  Log(std::string("_resp.NewPlayer ") + (resp.newUser ? "True" : "False"));
  if (resp.newUser || resp.displayName.empty()) {
    view_.SetVisible(Panel::kRegister, true);
    view_.SetVisible(Panel::kLanguage, true);
    view_.SetVisible(Panel::kWaiting, false);
    return;
  }
  if (!view_.InputText(Input::kReferralCode).empty()) ShowMessage(Text::kPrizeEarned);
  view_.SetVisible(Panel::kBusy, false);
  view_.SetVisible(Panel::kWaiting, false);
  view_.SetVisible(Panel::kHomeWaiting, false);
  view_.SetVisible(Panel::kRegister, false);
  OfflineMode(false);
  myid = resp.userId;
  if (!resp.displayName.empty()) uname = resp.displayName;
  view_.SetVisible(Panel::kUnreadBadge, false);
  view_.SetLabel(Label::kUserName, uname);

  const auto script = protocol::FromJson<protocol::ScriptData>(resp.scriptData);
  auto settings =
      script ? protocol::FromJson<protocol::Model_Settings>(script->extraString) : std::nullopt;
  if (!settings) {
    LogError("the account carries no readable settings; the built-in ones stand in");
    settings = protocol::Model_Settings{};
  }

  // What the hub holds is newer than a cached record only once it holds an account at all: a
  // player who went home before choosing a name still takes the balance from the record.
  const bool keep = fromlast && accountProcessed_;
  if (!keep) coincount = resp.coincount;
  ShowCoins();
  if (!keep) avatarindx = resp.avatar;
  view_.ShowAvatar(Picture::kMainProfile, ShownAvatar(avatarindx));
  if (!keep) avatars = resp.avatars;
  avatargheymats = ParseIntList(settings->avatargheymats, ',');
  fillAvatars();
  spinhours = settings->spinhours;
  checkSpinAvv();
  // The prizes are the settings' list, not one more copy of it for every return home.
  rewards = Split(settings->SpinPrizes, '_');
  ApplySettings(*settings);
  if (!keep) {
    cards = Split(resp.cards, ',');
    currSelectedCard = resp.card;
  }
  cardgheymats = ParseIntList(settings->cardgheymats, ',');
  fillCards();
  if (!keep) {
    cardsfront = Split(resp.cardsfront, ',');
    currSelectedCardFront = resp.cardfront;
  }
  cardgheymatsfront = ParseIntList(settings->cardgheymatsfront, ',');
  fillCardsfront();

  view_.SetLabel(Label::kReferralCode, myid.substr(0, 6));
  view_.SetLabel(Label::kMyId, Pick(Text::kMyId, farsi(), myid));
  if (config_.serverSettings.gameVersion < settings->minVer) {
    view_.SetVisible(Panel::kDownloadBox, true);
  }
  view_.StartAds({settings->RewardAd, settings->InterAd, settings->BannerAd, settings->PLACEMENT_ID,
                  settings->rewardedPlacement, settings->bannerPlacement, settings->APP_ID,
                  settings->intercount});
  intercount = settings->intercount;
  privacy = settings->privacy;
  if (resp.blocked == 1) {
    ShowMessage(Text::kAccountBlocked);
    scheduler_.Invoke([this] { ExitGame(); }, 5, TimeKind::kReal, owner_);
  }
  if (!mytoken.empty()) sendToken();
  if (prefs_.GetBool("tutorial", true)) view_.SetVisible(Panel::kTutorial, true);
  accountProcessed_ = true;
  // The code has gone with the name change; it is never sent again.
  view_.SetInputText(Input::kReferralCode, "");
}

void Core::ApplySettings(const protocol::Model_Settings& s) {
  downloadlink = s.downloadlink;
  dastCount = s.dastCount;
  leaguename = {s.leaguename1, s.leaguename2, s.leaguename3,
                s.leaguename4, s.leaguename5, s.leaguename6};
  leaguevoroodi = {s.leaguevoroodi1, s.leaguevoroodi2, s.leaguevoroodi3,
                   s.leaguevoroodi4, s.leaguevoroodi5, s.leaguevoroodi6};
  leagueprize = {s.leagueprize1, s.leagueprize2, s.leagueprize3,
                 s.leagueprize4, s.leagueprize5, s.leagueprize6};
  leaguedast = {s.leaguedast1, s.leaguedast2, s.leaguedast3,
                s.leaguedast4, s.leaguedast5, s.leaguedast6};
  videoreward = s.videoreward;
  voroodifriendly = s.voroodifriendly;
  friendlyprize = s.friendlyprize;
  refralprize = s.refralprize;
  isrobotEnabled = s.isrobotEnabled;
}

void Core::OnLogin(const User_Data& udata) {
  myUser = udata;
  Log("logined as " + udata.displayName);
}

void Core::OnLoginError(const std::string& err) {
  if (err == "0") Log("wrong username or password");
}

void Core::OnMatchNotFind() {
  Log("on match not find...");
}

void Core::OnMatchFind(const protocol::Model_Room& room) {
  Log("on match find " + std::to_string(room.users.size()));
}

void Core::OnDisconncetFromRoom(const protocol::User_Room& user) {
  Log("disconnected from room " + user.roomId + " " + user.displayName);
  OnPlayerDisconnected(user.peerId);
}

void Core::OnPlayerDisconnected(int32_t peerId) {
  Log("GSM| Player " + std::to_string(peerId) + " Disconnected");
  view_.PlayerDisconnected(peerId);
}

}  // namespace hokm::client
