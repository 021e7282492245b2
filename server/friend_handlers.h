#pragma once
// Friend requests, the friend list, accepting and declining, and declining a game invitation
// (codes 17, 19, 21, 23, 42). The requester is the record's userId, which the dispatcher has
// matched with the connection; the other account is the extraString of its arguments record.
#include <functional>

#include "platform/runtime/routine.h"
#include "server/dispatcher.h"
#include "server/friendships.h"
#include "server/request.h"

namespace hokm::server {

// A friend request's record and its arguments.
struct FriendArgs {
  protocol::Model_Users record;
  protocol::ScriptData script;
};

class FriendHandlers {
 public:
  explicit FriendHandlers(Friendships& friendships) : friends_(friendships) {}
  void Register(Dispatcher& dispatcher);

  Routine RequestAllFriends(Request& request);

 private:
  // Requests 17, 21, 23 and 42: read the arguments, run the operation, answer its outcome.
  using Operation = std::function<Task<FriendReply>(Request& request, const FriendArgs& args)>;
  Routine Answer(Request& request, protocol::OPCODES replyCode, Operation operation);

  Friendships& friends_;
};

// Reply 20 for the list, left without its last entries when the whole reply would not fit what
// a client reassembles (only a list written before the entry limit, with longer names, can).
protocol::Packet FriendListReply(protocol::Model_Friend list);

}  // namespace hokm::server
