#pragma once
// A friend list as the server keeps it. The stored document has the keys of the wire record
// (Model_Friend and its Friend entries) and, in each entry, who sent the request that made the
// pair and who blocked it: the wire flags alone cannot tell whether the other side may accept,
// or who may lift a block. Replies carry only the wire record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records/social.h"
#include "protocol/schema.h"

namespace hokm::server {

// The most entries a list can have: a reply 20 of that many entries, each with the longest
// display name of the worst kind for escaping, stays within what a client reassembles (see the
// friend list test and docs/PROTOCOL.md).
inline constexpr size_t kMaxFriends = 150;

struct FriendEntry {
  std::string userId;
  bool isOnline = false;
  int32_t avatar = 0;
  bool pending = true;
  std::string displayName;
  bool blocked = false;
  std::string requestedBy;  // the account whose request made the pair
  std::string blockedBy;    // the account that blocked it; empty while not blocked
  friend bool operator==(const FriendEntry&, const FriendEntry&) = default;
};

struct FriendList {
  std::string userId;
  bool isOnline = false;
  std::vector<FriendEntry> friends;
  friend bool operator==(const FriendList&, const FriendList&) = default;
};

// The first entry for `userId`, or null.
FriendEntry* EntryFor(FriendList& list, const std::string& userId);
const FriendEntry* EntryFor(const FriendList& list, const std::string& userId);

// The wire form of a list: the entries without what only the server keeps.
protocol::Model_Friend ToWire(const FriendList& list);

}  // namespace hokm::server

namespace hokm::protocol {
HOKM_RECORD(server::FriendEntry, HOKM_FIELD(userId), HOKM_FIELD(isOnline), HOKM_FIELD(avatar),
            HOKM_FIELD(pending), HOKM_FIELD(displayName), HOKM_FIELD(blocked),
            HOKM_FIELD(requestedBy), HOKM_FIELD(blockedBy));
HOKM_RECORD(server::FriendList, HOKM_FIELD(userId), HOKM_FIELD(isOnline), HOKM_FIELD(friends));
}  // namespace hokm::protocol
