#pragma once
// The friend operations on the "Friends" collection: request, list, accept, decline (with or
// without block) and declining a game invitation, as tasks of the request they answer. Each
// returns the reply the requester gets and takes the request's locks itself (both lists of the
// pair); a store failure comes back as an error (already logged by the store) and the request
// is abandoned.
//
// Names and avatars in friend entries and friend messages are those of the stored accounts,
// never those a request carries: a request could otherwise put any name there.
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/task.h"
#include "platform/store/store_session.h"
#include "protocol/records/account.h"
#include "server/friend_list.h"
#include "server/friendship_rules.h"
#include "server/message_store.h"

namespace hokm::server {

class Request;

using FoundList = store::Result<std::optional<FriendList>>;
using FriendReply = store::Result<protocol::CallbackReturn>;

class Friendships {
 public:
  explicit Friendships(MessageStore& messages) : messages_(messages) {}

  // `requesterId` asks `friendId`; the asked side gets a message of kind 1 whose `desc` is the
  // requester's id, so that its answer can name him.
  Task<FriendReply> FriendRequest(Request& request, std::string requesterId, std::string friendId);
  // The list with names, avatars and online flags refreshed from the accounts (in the reply
  // only); nothing when the account has no list.
  Task<store::Result<std::optional<protocol::Model_Friend>>> GetAllFriends(store::StoreSession& db,
                                                                           std::string userId);
  Task<FriendReply> AcseptFriendRequest(Request& request, std::string requesterId,
                                        std::string friendId);
  Task<FriendReply> DeclineFriendRequest(Request& request, std::string requesterId,
                                         std::string friendId, bool block);
  // Tells the inviter (kind 5) that the requester declined the game.
  Task<FriendReply> DeclineFriendGame(Request& request, std::string requesterId,
                                      std::string inviterId);

  static Task<FoundList> FindList(store::StoreSession& db, std::string userId);
  // Replaces the list of `list.userId`.
  static Task<store::Status> SaveList(store::StoreSession& db, FriendList list);

 private:
  // Both accounts and both lists of a pair, read under the locks of both lists.
  struct Pair {
    std::optional<protocol::Model_Users> me, other;
    std::optional<FriendList> mine, theirs;
  };
  Task<store::Result<Pair>> LockPair(Request& request, std::string requesterId,
                                     std::string friendId);
  // A message of a friend action, from `from` to `to`.
  Task<store::Status> Tell(Request& request, std::string to, protocol::messageType kind,
                           protocol::Model_Users from);
  // Accept and decline: `decide` changes the pair's lists; `kind` tells the other side.
  using Decide = std::function<AnswerOutcome(FriendList& mine, FriendList* theirs)>;
  Task<FriendReply> AnswerRequest(Request& request, std::string requesterId, std::string friendId,
                                  protocol::messageType kind, Decide decide);

  MessageStore& messages_;
};

}  // namespace hokm::server
