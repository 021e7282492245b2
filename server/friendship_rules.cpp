/*
 * Decides and applies the changes to a pair's two lists in memory. Each rule checks first and
 * returns before touching anything when it refuses; only then are the entries edited. A null
 * second list means the other account has none, and its half is skipped. requestedBy is set once,
 * when an entry is made, and accepting relies on it later.
 */
#include "server/friendship_rules.h"

#include "protocol/json_reader.h"

namespace hokm::server {
namespace {

FriendEntry NewEntry(const protocol::Model_Users& account, int32_t avatar,
                     const std::string& requestedBy) {
  FriendEntry entry;
  entry.userId = account.userId;
  entry.displayName = account.displayName;
  entry.avatar = avatar;
  entry.requestedBy = requestedBy;
  return entry;
}

// The avatar a new entry is written with: the one in the account's stored arguments record.
// Replies refresh it from the account anyway; this is what a vanished account keeps showing.
int32_t StoredScriptAvatar(const protocol::Model_Users& account) {
  if (account.scriptData.empty()) return 0;
  auto script = protocol::FromJson<protocol::ScriptData>(account.scriptData);
  return script ? script->avatar : 0;
}

// Applies `change` to every entry of `list` for `userId`; the entries of a pair stay alike.
template <typename Change>
void ForEntries(FriendList* list, const std::string& userId, Change change) {
  if (list == nullptr) return;
  for (FriendEntry& entry : list->friends)
    if (entry.userId == userId) change(entry);
}

}  // namespace

RequestOutcome MakeFriendRequest(FriendList& mine, FriendList* theirs,
                                 const protocol::Model_Users& me,
                                 const protocol::Model_Users& other) {
  if (EntryFor(mine, other.userId) != nullptr) return RequestOutcome::kAlreadyInList;
  // The other side can already hold an entry while this side has none; then only the missing one
  // is added, and a full list there does not matter.
  const bool theirsGetsEntry = theirs != nullptr && EntryFor(*theirs, me.userId) == nullptr;
  if (mine.friends.size() >= kMaxFriends ||
      (theirsGetsEntry && theirs->friends.size() >= kMaxFriends)) {
    return RequestOutcome::kListFull;
  }
  mine.friends.push_back(NewEntry(other, StoredScriptAvatar(other), me.userId));
  if (theirsGetsEntry) theirs->friends.push_back(NewEntry(me, me.avatar, me.userId));
  return RequestOutcome::kMade;
}

AnswerOutcome AcceptFriend(FriendList& mine, FriendList* theirs, const std::string& me,
                           const std::string& otherId) {
  const FriendEntry* entry = EntryFor(mine, otherId);
  if (entry == nullptr) return AnswerOutcome::kNothing;
  // If A asked B, only B can pass here: A's own entry for B has requestedBy A, not B.
  if (me == otherId || !entry->pending || entry->blocked || entry->requestedBy != otherId)
    return AnswerOutcome::kRefused;
  const auto befriend = [](FriendEntry& e) { e.pending = false; };
  ForEntries(&mine, otherId, befriend);
  ForEntries(theirs, me, befriend);
  return AnswerOutcome::kDone;
}

AnswerOutcome DeclineFriend(FriendList& mine, FriendList* theirs, const std::string& me,
                            const std::string& otherId, bool block) {
  const FriendEntry* entry = EntryFor(mine, otherId);
  if (entry == nullptr) return AnswerOutcome::kNothing;
  // After a block by B, A is refused; B passes and, without block, clears it.
  if (me == otherId || (entry->blocked && entry->blockedBy != me)) return AnswerOutcome::kRefused;
  // requestedBy stays as it was. If A asked B, B accepted and A now declines, the pair is pending
  // again and only B can accept it.
  const auto decline = [&](FriendEntry& e) {
    e.pending = true;
    e.blockedBy = block ? me : std::string();
    e.blocked = block;
  };
  ForEntries(&mine, otherId, decline);
  ForEntries(theirs, me, decline);
  return AnswerOutcome::kDone;
}

}  // namespace hokm::server
