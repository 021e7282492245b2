/*
 * Carries out friend operations against the store. Making, accepting or declining a friendship
 * locks the pair, reads both accounts and lists, lets a rule function change the copies in memory,
 * saves them and then sends the other side a message. AnswerRequest is the shared path of
 * accepting and declining. The outcome travels back as a FriendReply, where an error text means
 * the store work failed and a plain refusal has none. Reading the list and declining a game change
 * no stored list and take no pair lock.
 */
#include "server/friendships.h"

#include "protocol/error_codes.h"
#include "server/account_store.h"
#include "server/collections.h"
#include "server/document_locks.h"
#include "server/document_mapping.h"
#include "server/request.h"

namespace hokm::server {

using protocol::CallbackReturn;
using protocol::messageType;
using store::Filter;

namespace {

FriendReply Succeeded() {
  CallbackReturn reply;
  reply.Sucsess = true;
  return {reply, {}};
}

FriendReply Refused(int32_t code = 0) {
  CallbackReturn reply;
  reply.errorCode = code;
  return {reply, {}};
}

FriendReply Failed(std::string error) {
  return {{}, std::move(error)};
}

// Both lists of a pair, for the request's one Lock call.
std::vector<std::string> PairKeys(const std::string& a, const std::string& b) {
  return {DocumentKey(collections::kFriends, a), DocumentKey(collections::kFriends, b)};
}

}  // namespace

// No list and a failed read are told apart: the first is an empty value without error, the second
// has an error text.
Task<FoundList> Friendships::FindList(store::StoreSession& db, std::string userId) {
  Filter owner = Filter::Eq("userId", userId);
  auto found = co_await db.FindFirst(collections::kFriends, std::move(owner));
  if (!found.ok()) co_return FoundList{{}, found.error};
  if (!found.value) co_return FoundList{std::nullopt, {}};
  auto list = RecordFromDocument<FriendList>(*found.value);
  // An unreadable document counts as a failure, not as a missing list, so a partly filled record
  // is never saved over it.
  if (!list) co_return FoundList{{}, "unreadable friend list of " + userId};
  co_return FoundList{std::move(list), {}};
}

// The list replaces the stored document whole, so it must have been read under the lock, or
// another request's change would be lost.
Task<store::Status> Friendships::SaveList(store::StoreSession& db, FriendList list) {
  Filter owner = Filter::Eq("userId", list.userId);
  store::Document document = ToDocument(list);
  auto replaced =
      co_await db.ReplaceFirst(collections::kFriends, std::move(owner), std::move(document));
  co_return store::Status{replaced.error};
}

Task<store::Status> Friendships::Tell(Request& request, std::string to, messageType kind,
                                      protocol::Model_Users from) {
  protocol::Model_Message message;
  message.userId = std::move(to);
  message.messageType = kind;
  message.extraString = from.displayName;
  message.avatar = from.avatar;
  // The box of a friend request answers with the requester's id; it has no other way to know it.
  if (kind == messageType::FriendRequest) message.desc = from.userId;
  co_return co_await messages_.AddMessage(request, std::move(message));
}

// The reads come after the lock, so what the rules judge cannot be changed by another holder of
// these keys before it is saved. Each of the four values may be empty; the callers decide which of
// them they need.
Task<store::Result<Friendships::Pair>> Friendships::LockPair(Request& request,
                                                             std::string requesterId,
                                                             std::string friendId) {
  using Found = store::Result<Pair>;
  std::vector<std::string> keys = PairKeys(requesterId, friendId);
  co_await request.Lock(std::move(keys));
  AccountStore accounts(request.db());
  Pair pair;
  auto other = co_await accounts.FindUserWithID(friendId);
  if (!other.ok()) co_return Found{{}, other.error};
  auto me = co_await accounts.FindUserWithID(requesterId);
  if (!me.ok()) co_return Found{{}, me.error};
  auto mine = co_await FindList(request.db(), requesterId);
  if (!mine.ok()) co_return Found{{}, mine.error};
  auto theirs = co_await FindList(request.db(), friendId);
  if (!theirs.ok()) co_return Found{{}, theirs.error};
  pair.other = std::move(other.value);
  pair.me = std::move(me.value);
  pair.mine = std::move(mine.value);
  pair.theirs = std::move(theirs.value);
  co_return Found{std::move(pair), {}};
}

Task<FriendReply> Friendships::FriendRequest(Request& request, std::string requesterId,
                                             std::string friendId) {
  if (friendId == requesterId) co_return Succeeded();  // nobody befriends himself
  auto pair = co_await LockPair(request, requesterId, friendId);
  if (!pair.ok()) co_return Failed(pair.error);
  Pair& p = pair.value;
  // A missing account or a missing list of the requester is answered as success, with nothing
  // written and nobody told. A missing list of the other side is no obstacle.
  if (!p.other || !p.mine || !p.me) co_return Succeeded();
  FriendList* theirList = p.theirs ? &*p.theirs : nullptr;
  // Noted before the rule runs, because growth shows that it added an entry there: from 3 to 4 the
  // list is saved below, still at 3 it is left alone.
  const size_t theirSize = theirList ? theirList->friends.size() : 0;
  // A full list gets the same code as an account already in it. Neither list has changed by then,
  // so nothing is saved.
  if (MakeFriendRequest(*p.mine, theirList, *p.me, *p.other) != RequestOutcome::kMade) {
    co_return Refused(static_cast<int32_t>(protocol::FriendRequestError::AlreadyInList));
  }
  auto saved = co_await SaveList(request.db(), *p.mine);
  if (!saved.ok()) co_return Failed(saved.error);
  if (theirList && theirList->friends.size() != theirSize) {
    auto savedTheirs = co_await SaveList(request.db(), *theirList);
    if (!savedTheirs.ok()) co_return Failed(savedTheirs.error);
  }
  auto told = co_await Tell(request, friendId, messageType::FriendRequest, *p.me);
  if (!told.ok()) {
    co_return Failed(told.error);
  }
  co_return Succeeded();
}

// Refreshes name, avatar and online state from the accounts for the reply only; nothing is written
// back. It costs one account lookup per entry, so a list of 150 means 150 lookups after the list
// itself.
Task<store::Result<std::optional<protocol::Model_Friend>>> Friendships::GetAllFriends(
    store::StoreSession& db, std::string userId) {
  using Reply = store::Result<std::optional<protocol::Model_Friend>>;
  auto list = co_await FindList(db, userId);
  if (!list.ok()) co_return Reply{{}, list.error};
  if (!list.value) co_return Reply{std::nullopt, {}};
  AccountStore accounts(db);
  for (FriendEntry& entry : list.value->friends) {
    auto account = co_await accounts.FindUserWithID(entry.userId);
    if (!account.ok()) co_return Reply{{}, account.error};
    if (!account.value) continue;  // a vanished account keeps what was stored
    entry.displayName = account.value->displayName;
    entry.avatar = account.value->avatar;
    entry.isOnline = account.value->internalId != -1;
  }
  co_return Reply{ToWire(*list.value), {}};
}

Task<FriendReply> Friendships::AnswerRequest(Request& request, std::string requesterId,
                                             std::string friendId, messageType kind,
                                             Decide decide) {
  auto pair = co_await LockPair(request, requesterId, friendId);
  if (!pair.ok()) co_return Failed(pair.error);
  Pair& p = pair.value;
  if (!p.other || !p.mine) co_return Succeeded();
  // A request never names its own sender: a box that does is answering nobody.
  if (friendId == requesterId) co_return Refused();
  FriendList* theirList = p.theirs ? &*p.theirs : nullptr;
  // The rule edits both lists in place. Only kDone goes on to the saves; the other outcomes return
  // with the stored documents unchanged.
  switch (decide(*p.mine, theirList)) {
    case AnswerOutcome::kNothing:
      co_return Succeeded();
    case AnswerOutcome::kRefused:
      co_return Refused();
    case AnswerOutcome::kDone:
      break;
  }
  auto saved = co_await SaveList(request.db(), *p.mine);
  if (!saved.ok()) co_return Failed(saved.error);
  // An accept or decline changes flags but not a list's length, so size tells nothing here and an
  // existing list is saved each time.
  if (theirList) {
    auto savedTheirs = co_await SaveList(request.db(), *theirList);
    if (!savedTheirs.ok()) co_return Failed(savedTheirs.error);
  }
  // The message needs the requester's name and avatar; without that account the saved change
  // stands and nobody is told.
  if (p.me) {
    auto told = co_await Tell(request, friendId, kind, *p.me);
    if (!told.ok()) co_return Failed(told.error);
  }
  co_return Succeeded();
}

// The deciding function is built before the co_await: temporaries made inside a co_await
// expression are not safe with GCC 12.
Task<FriendReply> Friendships::AcseptFriendRequest(Request& request, std::string requesterId,
                                                   std::string friendId) {
  // Captures copies, since the rule runs inside AnswerRequest after the lock and the reads.
  Decide accept = [requesterId, friendId](FriendList& mine, FriendList* theirs) {
    return AcceptFriend(mine, theirs, requesterId, friendId);
  };
  co_return co_await AnswerRequest(request, requesterId, friendId, messageType::FriendAcsept,
                                   std::move(accept));
}

Task<FriendReply> Friendships::DeclineFriendRequest(Request& request, std::string requesterId,
                                                    std::string friendId, bool block) {
  Decide decline = [requesterId, friendId, block](FriendList& mine, FriendList* theirs) {
    return DeclineFriend(mine, theirs, requesterId, friendId, block);
  };
  co_return co_await AnswerRequest(request, requesterId, friendId, messageType::FriendDeny,
                                   std::move(decline));
}

// Only a message is sent; the friendship itself stays as it is. When the inviter or the requester
// has no account, the answer is still success.
Task<FriendReply> Friendships::DeclineFriendGame(Request& request, std::string requesterId,
                                                 std::string inviterId) {
  AccountStore accounts(request.db());
  auto inviter = co_await accounts.FindUserWithID(inviterId);
  if (!inviter.ok()) co_return Failed(inviter.error);
  if (inviter.value) {
    auto me = co_await accounts.FindUserWithID(requesterId);
    if (!me.ok()) co_return Failed(me.error);
    if (me.value) {
      auto told = co_await Tell(request, inviterId, messageType::FriendDenyGame, *me.value);
      if (!told.ok()) {
        co_return Failed(told.error);
      }
    }
  }
  co_return Succeeded();
}

}  // namespace hokm::server
