#pragma once
// Everything the hub shows or hides, as one narrow interface: the front end implements it with
// its screens, RecordingView (recording_view.h) records it for tests and the bot. The hub never
// reaches into a screen otherwise; what a screen holds that the hub reads (the texts typed into
// its inputs, whether a panel is open) comes back through the same interface.
#include <cstdint>
#include <string>
#include <vector>

namespace hokm::client {

// Panels, texts and markers the hub shows and hides.
enum class Panel {
  kWaiting,          // panelWaiting: the full-screen waiting overlay
  kWaitingText,      // txtwaiting, inside the overlay
  kNoInternetText,   // txtnointernet, inside the overlay
  kBusy,             // loadingPanel2: the small busy indicator
  kHomeWaiting,      // the online home's own waiting panel
  kRegister,         // the online home's register panel
  kLanguage,         // langPanel
  kUnreadBadge,      // the parent of txtsmscount
  kSearchResult,     // the search-result panel of the friends panel
  kSearchAvatar,     // the placeholder avatar of the search result
  kAddFriendButton,  // the add-friend button of the search result
  kFriendNotFound,   // txtnotfindfriend
  kFriendListEmpty,  // txtnotfindlist
  kSpinArrow,        // the wheel arrow of the online home
  kDownloadBox,      // msgboxdownload: a newer version is needed
  kTutorial,
  kFriendsPanel,      // read only: whether the friends panel is open
  kMatchmakingPanel,  // read only: whether the matchmaking panel is open
  kMatchRetry,        // the matchmaking panel's btnRetry
  kMatchStatusText,   // the matchmaking panel's txtsearching
};

enum class Label {
  kUserName,        // txtuname
  kCoinCount,       // txtcoincount
  kReferralCode,    // txtreferalprize
  kMyId,            // txtmyid
  kUnreadCount,     // txtsmscount
  kSearchName,      // the search result's name
  kMatchStatus,     // the matchmaking panel's txtsearching
  kMatchMyName,     // txtname
  kMatchOtherName,  // txtanothername
};

enum class Input {
  kRegisterName,  // userNameInputregister
  kReferralCode,  // txtcodeprize
  kSearch,        // txtsearch
};

enum class Control {
  kOnlineButtons,  // btnonlines
  kSearchButton,
};

// Where an avatar picture is shown.
enum class Picture { kMainProfile, kMyProfile, kSearchResult, kMatchMe, kMatchOther };

enum class Catalogue { kAvatars, kCardBacks, kCardFronts };

// One shop item as its row shows it.
struct CatalogueItem {
  int32_t price = 0;
  bool isOpen = false;
  friend bool operator==(const CatalogueItem&, const CatalogueItem&) = default;
};

struct FriendRow {
  std::string displayName;
  std::string userId;
  int32_t avatar = 0;  // already checked against the avatar catalogue
  bool isOnline = false;
  friend bool operator==(const FriendRow&, const FriendRow&) = default;
};

// A box that asks the player to answer somebody: a friend request or a match invitation.
struct RequestBox {
  std::string title;
  std::string fromUserId;  // whom accept and decline name
  std::string fromName;
  int32_t avatar = 0;
  friend bool operator==(const RequestBox&, const RequestBox&) = default;
};

struct WheelState {
  std::vector<std::string> rewards;
  bool maySpin = false;
  int64_t remainingTicks = 0;  // 100 ns ticks until the wheel is free; negative when free
  int64_t lastspin = 0;
  friend bool operator==(const WheelState&, const WheelState&) = default;
};

struct AdIdentifiers {
  std::string video_banner, in_banner, banner;
  std::string PLACEMENT_ID, rewardedPlacement, bannerPlacement, APP_ID;
  int32_t intercount = 0;
  friend bool operator==(const AdIdentifiers&, const AdIdentifiers&) = default;
};

class CoreView {
 public:
  virtual ~CoreView() = default;

  virtual void SetVisible(Panel panel, bool visible) = 0;
  virtual bool IsVisible(Panel panel) const = 0;
  virtual void SetLabel(Label label, const std::string& text) = 0;
  virtual std::string InputText(Input input) const = 0;
  virtual void SetInputText(Input input, const std::string& text) = 0;
  virtual void SetInteractable(Control control, bool interactable) = 0;
  // The message box, with a text already in the player's language.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowAvatar(Picture where, int32_t avatar) = 0;
  // The balance changed on the server's word: sound, shine and shake of the coin label.
  virtual void PlayCoinEffects() = 0;
  virtual void ShowCatalogue(Catalogue kind, const std::vector<CatalogueItem>& items,
                             int32_t selected) = 0;
  virtual void ShowFriendRows(const std::vector<FriendRow>& rows) = 0;
  virtual void ShowFriendRequestBox(const RequestBox& box) = 0;
  virtual void ShowMatchRequestBox(const RequestBox& box) = 0;
  // The matchmaking panel in friend mode with that friend, and its closing.
  virtual void OpenMatchWithFriend(const std::string& friendId) = 0;
  virtual void CloseMatchmaking() = 0;
  virtual void OpenWheel(const WheelState& wheel) = 0;
  virtual void StartAds(const AdIdentifiers& ads) = 0;
  // A player left the room: the matchmaking screen or the table tells the player.
  virtual void PlayerDisconnected(int32_t peerId) = 0;
  // The language changed: fixed labels read their texts again.
  virtual void LanguageChanged() = 0;
  // The application ends (a blocked account).
  virtual void Quit() = 0;
};

}  // namespace hokm::client
