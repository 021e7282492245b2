/*
 * Turns the friend opcodes into calls on Friendships and sends back what they return. Register
 * binds four codes to Answer, each with its own reply code and operation, and the list code to
 * RequestAllFriends. Unreadable input and store errors end a request without a reply.
 */
#include "server/friend_handlers.h"

#include "protocol/transport.h"
#include "server/handler_support.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::OPCODES;
using protocol::Packet;

namespace {

std::optional<FriendArgs> ReadFriendArgs(const Packet& packet) {
  auto record = protocol::ReadData<Model_Users>(packet);
  if (!record) return std::nullopt;
  auto script = ReadScript(record->scriptData);
  if (!script) return std::nullopt;
  return FriendArgs{std::move(*record), std::move(*script)};
}

}  // namespace

void FriendHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Friend_Request, [this](Request& r) {
    return Answer(r, OPCODES::Friend_Request_callback, [this](Request& q, const FriendArgs& a) {
      return friends_.FriendRequest(q, a.record.userId, a.script.extraString);
    });
  });
  dispatcher.Register(OPCODES::Friend_List, [this](Request& r) { return RequestAllFriends(r); });
  dispatcher.Register(OPCODES::Friend_Acsept, [this](Request& r) {
    return Answer(r, OPCODES::Friend_Acsept_callback, [this](Request& q, const FriendArgs& a) {
      return friends_.AcseptFriendRequest(q, a.record.userId, a.script.extraString);
    });
  });
  dispatcher.Register(OPCODES::Friend_Decline, [this](Request& r) {
    return Answer(r, OPCODES::Friend_Decline_callback, [this](Request& q, const FriendArgs& a) {
      // An extrInt of 1 asks for a block; any other value is a plain decline, which also clears a
      // block this side made.
      return friends_.DeclineFriendRequest(q, a.record.userId, a.script.extraString,
                                           a.script.extrInt == 1);
    });
  });
  dispatcher.Register(OPCODES::Friend_Decline_Game, [this](Request& r) {
    return Answer(r, OPCODES::Friend_Decline_Game_callback,
                  [this](Request& q, const FriendArgs& a) {
                    return friends_.DeclineFriendGame(q, a.record.userId, a.script.extraString);
                  });
  });
}

// The operation is taken by value because the lambda passed by Register is a temporary, while this
// routine can suspend and still needs it.
Routine FriendHandlers::Answer(Request& request, OPCODES replyCode, Operation operation) {
  auto args = ReadFriendArgs(request.packet());
  if (!args) co_return;
  auto result = co_await operation(request, *args);
  // A refusal carries no error text, so it is answered too, with Sucsess unset.
  if (result.ok()) request.Reply(replyCode, result.value);
}

Routine FriendHandlers::RequestAllFriends(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  auto list = co_await friends_.GetAllFriends(request.db(), record->userId);
  if (!list.ok()) co_return;
  // An account with no stored list gets the bare code, unlike one whose list is merely empty.
  if (!list.value) co_return request.Reply(OPCODES::Friend_List_callback);
  request.Send(FriendListReply(std::move(*list.value)));
}

Packet FriendListReply(protocol::Model_Friend list) {
  for (;;) {
    Packet packet = protocol::MakePacket(OPCODES::Friend_List_callback, list);
    // The whole packet is measured again after each removal, since escaping and the envelope add
    // to the size. An empty list is returned whatever its size, which ends the loop.
    if (list.friends.empty() ||
        protocol::ToJson(packet).size() <= protocol::transport::kClientReceiveCapacity) {
      return packet;
    }
    list.friends.pop_back();
  }
}

}  // namespace hokm::server
