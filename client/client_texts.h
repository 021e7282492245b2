#pragma once
// The texts the hub shows, in Persian and English. The Persian one is shown when the protected
// preference "farsi" is true, read at the moment the text is shown.
#include <string>
#include <string_view>

namespace hokm::client {

enum class Text {
  kReferralWrong,
  kReferralOwn,
  kPrizeEarned,
  kAccountBlocked,
  kLongerName,
  kNameTaken,
  kMyId,  // {0}: the account id
  kFriendRequestSent,
  kFriendRequestDeclined,
  kFriendRequestAlreadySent,
  kEnterFriendName,
  kFriendRequestTitle,
  kFriendAccepted,        // {0}: the friend's name
  kFriendDenied,          // {0}: the other player's name
  kFriendGameDeclined,    // {0}: the friend's name
  kReferralPrizeMessage,  // {0}: the new player's name
  kMatchRequest,
  kAvatarChosen,
  kCardChosen,
  kNoName,  // the search result's name before anything is found
  kSearchOpponent,
  kSearchOpponentFriend,
  kNotFound,
  kReadyWait,
  kTeammateLeft,       // the matchmaking panel: the other player never started
  kConnectionProblem,  // a fee the server did not take
  kConnectionLost,
  kOpponentDisconnected,
};

// The text in the chosen language, with "{0}" replaced by `argument`.
std::string Pick(Text text, bool farsi, std::string_view argument = {});

}  // namespace hokm::client
