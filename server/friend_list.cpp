/*
 * Finds entries in a stored friend list by linear search and copies the list into its wire form,
 * dropping requestedBy and blockedBy.
 */
#include "server/friend_list.h"

namespace hokm::server {

FriendEntry* EntryFor(FriendList& list, const std::string& userId) {
  for (FriendEntry& entry : list.friends)
    if (entry.userId == userId) return &entry;
  return nullptr;
}

const FriendEntry* EntryFor(const FriendList& list, const std::string& userId) {
  return EntryFor(const_cast<FriendList&>(list), userId);
}

protocol::Model_Friend ToWire(const FriendList& list) {
  protocol::Model_Friend wire;
  wire.userId = list.userId;
  wire.isOnline = list.isOnline;
  wire.friends.reserve(list.friends.size());
  for (const FriendEntry& entry : list.friends) {
    // Filled by position, so this order must follow the field order of the wire entry.
    wire.friends.push_back({entry.userId, entry.isOnline, entry.avatar, entry.pending,
                            entry.displayName, entry.blocked});
  }
  return wire;
}

}  // namespace hokm::server
