#pragma once
// Friend lists and messages.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/schema.h"

namespace hokm::protocol {

// One entry of a friend list.
struct Friend {
  std::string userId;
  bool isOnline = false;
  int32_t avatar = 0;
  bool pending = true;  // until accepted, and again after a decline
  std::string displayName;
  bool blocked = false;
  friend bool operator==(const Friend&, const Friend&) = default;
};
HOKM_RECORD(Friend, HOKM_FIELD(userId), HOKM_FIELD(isOnline), HOKM_FIELD(avatar),
            HOKM_FIELD(pending), HOKM_FIELD(displayName), HOKM_FIELD(blocked));

// An account's friend list: the "Friends" document and reply 20.
struct Model_Friend {
  std::string userId;
  bool isOnline = false;
  std::vector<Friend> friends;
  friend bool operator==(const Model_Friend&, const Model_Friend&) = default;
};
HOKM_RECORD(Model_Friend, HOKM_FIELD(userId), HOKM_FIELD(isOnline), HOKM_FIELD(friends));

// Kinds of Model_Message. 0 names no kind; it is the value of a fresh record.
enum class messageType : int32_t {
  FriendRequest = 1,
  FriendAcsept = 2,
  FriendDeny = 3,
  SMS = 4,
  FriendDenyGame = 5,
  ReferalPrize = 6,
  FriendMatch = 7,
};

// A message to one account (`userId`) or to everybody (`userId` "-1"): the "Messages"
// document, notice 16 and request 77.
struct Model_Message {
  std::string title;
  std::string desc;
  std::string userId;
  std::string extraString;  // display name of the account whose action caused the message
  ::hokm::protocol::messageType messageType{};
  int32_t avatar = 0;
  std::string id;
  bool sendAsNotify = false;
  friend bool operator==(const Model_Message&, const Model_Message&) = default;
};
HOKM_RECORD(Model_Message, HOKM_FIELD(title), HOKM_FIELD(desc), HOKM_FIELD(userId),
            HOKM_FIELD(extraString), HOKM_FIELD(messageType), HOKM_FIELD(avatar), HOKM_FIELD(id),
            HOKM_FIELD(sendAsNotify));

}  // namespace hokm::protocol
