#pragma once
// What a friend request or an answer to one does to the two friend lists of a pair. Pure
// decisions on documents already read; the caller stores the lists that changed and sends the
// message the outcome names.
//
// The lists keep the truth of each pair: who asked (so only the asked side can accept, and only
// while the request stands unblocked) and who blocked (so only that side can lift the block). A
// decline leaves the request standing for the side that declined to take up later; the entries
// of a pair are never removed.
#include <string>

#include "protocol/records/account.h"
#include "server/friend_list.h"

namespace hokm::server {

enum class RequestOutcome {
  kMade,           // both sides have a pending entry; the requested side is told (kind 1)
  kAlreadyInList,  // the requester's list has the other account, in whatever state
  kListFull,       // either list has kMaxFriends entries already
};

// `me` asks `other` (an existing account, not `me`). `mine` is the requester's list; `theirs`
// the other's list, when it exists.
RequestOutcome MakeFriendRequest(FriendList& mine, FriendList* theirs,
                                 const protocol::Model_Users& me,
                                 const protocol::Model_Users& other);

enum class AnswerOutcome {
  kDone,     // the lists changed; the other side is told
  kNothing,  // the pair does not exist; nothing changes
  kRefused,  // the pair exists but this side may not do that now
};

// `me` accepts the request of `otherId`: taken only when `mine` has that entry pending, not
// blocked, and `otherId` sent the request.
AnswerOutcome AcceptFriend(FriendList& mine, FriendList* theirs, const std::string& me,
                           const std::string& otherId);

// `me` declines `otherId` (a request, or a friendship), blocking it when `block`. A block by
// the other side cannot be lifted or answered from this side; a decline without block lifts
// this side's own block.
AnswerOutcome DeclineFriend(FriendList& mine, FriendList* theirs, const std::string& me,
                            const std::string& otherId, bool block);

}  // namespace hokm::server
