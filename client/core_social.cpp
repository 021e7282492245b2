// Friends, pushed messages, matches with friends and the leaderboard calls without a screen.
#include "client/core.h"
#include "client/text_lists.h"
#include "protocol/items.h"

namespace hokm::client {

using protocol::CallbackReturn;
using protocol::messageType;

namespace {

// The switch has no default, so a compiler can warn when a new enumerator is not handled. A value
// outside the enumerators falls through to "0".
std::string_view TypeName(messageType type) {
  switch (type) {
    case messageType::FriendRequest:
      return "FriendRequest";
    case messageType::FriendAcsept:
      return "FriendAcsept";
    case messageType::FriendDeny:
      return "FriendDeny";
    case messageType::SMS:
      return "SMS";
    case messageType::FriendDenyGame:
      return "FriendDenyGame";
    case messageType::ReferalPrize:
      return "ReferalPrize";
    case messageType::FriendMatch:
      return "FriendMatch";
  }
  return "0";
}

}  // namespace

// Puts the search panel into its pending state and sends the trimmed text. The button stays
// disabled and the busy indicator stays up until onSearchPlayer undoes both, so that handler has
// to do so on every path.
void Core::SearchFriend() {
  const std::string text = Trim(view_.InputText(Input::kSearch));
  if (CharacterCount(text) < 3) {
    ShowMessage(Text::kEnterFriendName);
    return;
  }
  view_.SetVisible(Panel::kSearchAvatar, true);
  view_.SetVisible(Panel::kAddFriendButton, false);
  view_.SetInteractable(Control::kSearchButton, false);
  view_.SetVisible(Panel::kBusy, true);
  net_.SearchPlayer(Arguments(text));
}

// An empty userId means nobody was found, and the player's own account is treated the same way. In
// that case friendid keeps its earlier value and the add button is not touched here: it is hidden
// because SearchFriend hid it before sending.
void Core::onSearchPlayer(const protocol::User_Data& udata) {
  view_.SetVisible(Panel::kSearchResult, true);
  view_.SetLabel(Label::kSearchName, Pick(Text::kNoName, farsi()));
  if (udata.userId.empty() || udata.userId == myUser.userId) {
    view_.SetVisible(Panel::kFriendNotFound, true);
  } else {
    view_.SetVisible(Panel::kSearchAvatar, false);
    view_.SetVisible(Panel::kFriendNotFound, false);
    view_.SetVisible(Panel::kAddFriendButton, true);
    view_.SetLabel(Label::kSearchName, udata.displayName);
    view_.ShowAvatar(Picture::kSearchResult, ShownAvatar(udata.avatar));
    // Kept for ReqFriend2, which takes no argument and sends the request to this id.
    friendid = udata.userId;
  }
  view_.SetVisible(Panel::kBusy, false);
  view_.SetInteractable(Control::kSearchButton, true);
}

void Core::ReqFriend2() {
  view_.SetVisible(Panel::kBusy, true);
  FriendRequest(friendid);
}

void Core::onFriendRequest(const CallbackReturn& cr) {
  view_.SetVisible(Panel::kBusy, false);
  if (cr.Sucsess) return ShowMessage(Text::kFriendRequestSent);
  // Among failures, errorCode 0 selects the declined text and any other code the already-sent one.
  ShowMessage(cr.errorCode == 0 ? Text::kFriendRequestDeclined : Text::kFriendRequestAlreadySent);
}

// Empties the rows at once, so old entries do not stay on screen while the reply is awaited;
// OnFriendList fills them again.
void Core::getFriendList() {
  view_.ShowFriendRows({});
  net_.GetAllFriends();
}

void Core::OnFriendList(const protocol::Model_Friend& friends) {
  std::vector<FriendRow> rows;
  for (const protocol::Friend& entry : friends.friends) {
    // Friendships still pending are left out, so a player with nothing but pending entries sees
    // the empty-list text.
    if (entry.pending) continue;
    rows.push_back({entry.displayName, entry.userId, ShownAvatar(entry.avatar), entry.isOnline});
  }
  view_.ShowFriendRows(rows);
  // Set on each reply in both directions, so the text also disappears once the list has a row.
  view_.SetVisible(Panel::kFriendListEmpty, rows.empty());
  view_.SetVisible(Panel::kBusy, false);
}

void Core::AcseptReq(const std::string& id) {
  view_.SetVisible(Panel::kBusy, true);
  AcseptFriendRequest(id);
}

void Core::DeclineReq(const std::string& id, int block) {
  view_.SetVisible(Panel::kBusy, true);
  // The requester's id travels as extraString and block as extrInt, both inside scriptData.
  // Arguments fills only userId and scriptData, which is why the display name is added separately.
  protocol::Model_Users request = Arguments(id, block);
  request.displayName = myUser.displayName;
  net_.DeclineFriendRequest(request);
}

void Core::OnAcseptFriend(const CallbackReturn& cr) {
  Log(cr.Sucsess ? "done!" : "error!");
  view_.SetVisible(Panel::kBusy, false);
}

void Core::OnDeclineFriend(const CallbackReturn& cr) {
  Log(cr.Sucsess ? "done!" : "error!");
  view_.SetVisible(Panel::kBusy, false);
}

void Core::FriendRequest(const std::string& id) {
  protocol::Model_Users request = Arguments(id);
  request.displayName = myUser.displayName;
  net_.FriendRequest(request);
}

void Core::AcseptFriendRequest(const std::string& id) {
  protocol::Model_Users request = Arguments(id);
  request.displayName = myUser.displayName;
  net_.AcseptFriendRequest(request);
}

// Sends the same request as DeclineReq, but leaves extrInt at the default of Arguments and does
// not raise the busy indicator.
void Core::DeclineFriendRequest(const std::string& id) {
  protocol::Model_Users request = Arguments(id);
  request.displayName = myUser.displayName;
  net_.DeclineFriendRequest(request);
}

// Goes straight to the network, without the length check and panel changes of SearchFriend.
void Core::SearchPlayerByDisplayname(const std::string& name) {
  net_.SearchPlayer(Arguments(name, 0));
}

void Core::Get_All_Friends() {
  net_.GetAllFriends();
}

// Remembers the friend before inviting, so that reqFriendGame can repeat the invitation without
// being told whom to ask.
void Core::reqGame(const std::string& id, const std::string& nam) {
  currfriendnam = nam;
  currfriendid = id;
  startFriendlyGame(id);
  sendMatchReq(currfriendid);
}

void Core::reqFriendGame() {
  startFriendlyGame(currfriendid);
  sendMatchReq(currfriendid);
}

void Core::startFriendlyGame(const std::string& id) {
  view_.OpenMatchWithFriend(id);
}

// The invited friend's id is the only thing filled in, as extraString inside scriptData. Unlike
// the friend requests, this one is a User_Data and does not go through Arguments.
void Core::sendMatchReq(const std::string& id) {
  protocol::ScriptData script;
  script.extraString = id;
  protocol::User_Data request;
  request.scriptData = protocol::ToJson(script);
  net_.SendFriendMatchRequest(request);
}

void Core::declineGame(const std::string& id) {
  Log("friendid " + id);
  protocol::Model_Users request = Arguments(id);
  request.displayName = myUser.displayName;
  net_.DeclineFriendGameRequest(request);
}

// Routes a pushed message by its type. An accepted or denied friendship reloads the friend list
// only while that panel is open. A type outside the enumerators is logged as "0" and has no
// further effect.
void Core::OnMessages(const protocol::Model_Message& message) {
  Log("message " + std::string(TypeName(message.messageType)));
  switch (message.messageType) {
    case messageType::FriendRequest:
      Log("friendRequestMessage");
      return ShowFriendReq(message);
    case messageType::FriendAcsept:
      Log("friendAcceptedMessage");
      ShowMessage(Text::kFriendAccepted, message.extraString);
      if (view_.IsVisible(Panel::kFriendsPanel)) getFriendList();
      return;
    case messageType::FriendDeny:
      Log("friendRequestDeclined");
      ShowMessage(Text::kFriendDenied, message.extraString);
      if (view_.IsVisible(Panel::kFriendsPanel)) getFriendList();
      return;
    case messageType::SMS:
      return initSMS(message);
    case messageType::FriendDenyGame:
      Log("declinegame");
      ShowMessage(Text::kFriendGameDeclined, message.extraString);
      // A declined game ends the matchmaking that startFriendlyGame opened, provided the panel is
      // still showing.
      if (view_.IsVisible(Panel::kMatchmakingPanel)) view_.CloseMatchmaking();
      return;
    case messageType::ReferalPrize:
      Log("codeprizeearnedMessage");
      return ShowCodePrize(message.extraString);
    case messageType::FriendMatch:
      Log("friendMatchMessage");
      return ShowMatchFriendReq(message);
  }
}

void Core::ShowFriendReq(const protocol::Model_Message& message) {
  // The message's userId is the addressee (this player); the requester's id rides in desc.
  view_.ShowFriendRequestBox({Pick(Text::kFriendRequestTitle, farsi()), message.desc,
                              message.extraString, ShownAvatar(message.avatar)});
}

void Core::ShowMatchFriendReq(const protocol::Model_Message& message) {
  // Here the box's fromUserId comes from userId, whereas ShowFriendReq has to take it from desc.
  // Swapping the two would make the answer name the wrong player.
  view_.ShowMatchRequestBox({Pick(Text::kMatchRequest, farsi()), message.userId,
                             message.extraString, ShownAvatar(message.avatar)});
}

void Core::ShowCodePrize(const std::string& name) {
  ShowMessage(Text::kReferralPrizeMessage, name);
}

void Core::initSMS(const protocol::Model_Message& message) {
  view_.SetVisible(Panel::kUnreadBadge, false);
  // Two stored flags, keyed by message id, keep a message from counting as unread: for id 17 they
  // are "sms17" and "smsdel17". Either one is enough.
  if (!prefs_.GetBool("sms" + message.id) && !prefs_.GetBool("smsdel" + message.id)) {
    ++unreadCount_;
    view_.SetLabel(Label::kUnreadCount, std::to_string(unreadCount_));
    view_.SetVisible(Panel::kUnreadBadge, true);
  }
  // Appended whatever the flags say, so smsList can hold more messages than unreadCount_ counts.
  smsList.push_back(message);
}

// Posts a fixed score of 1 under type 0, the same type getLeaderboard asks for.
void Core::AddScoreToLeaderboard() {
  protocol::Leader_Data entry;
  entry.displayName = myUser.displayName;
  entry.userId = myUser.userId;
  entry.score = 1;
  entry.type = 0;
  entry.scriptData = protocol::ToJson(protocol::Extradata_Leader{0});
  net_.AddScoreToLeaderboard(entry);
}

void Core::getLeaderboard() {
  protocol::Leader_Data request;
  request.type = 0;
  request.returnCount = 50;
  net_.GetLeaderboard(request);
}

void Core::logInterAd() {
  // Both conditions are needed: the flag reports readiness, and the pointer may still be null.
  if (firebaseIsReady && messaging_ != nullptr) {
    messaging_->LogEvent("Player_Watch_Inter_Ad", {{"AD_Unit", "Increase_Ball"}});
  }
}

void Core::OnAddScoreLeaderboard() {
  Log("leaderboard score posted!");
}

void Core::OnGetLeaderBoard(const std::string& data) {
  auto list = protocol::FromJson<protocol::ItemList<protocol::Model_Leaderboard>>(data);
  // Text that cannot be read as a list is dropped without a log entry; a readable one is only
  // logged, row by row.
  if (!list) return;
  for (const auto& entry : list->Items) {
    Log(entry.displayname + " Score: " + std::to_string(entry.score));
  }
}

}  // namespace hokm::client
