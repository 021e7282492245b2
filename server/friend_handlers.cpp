#include "server/friend_handlers.h"

#include "protocol/transport.h"
#include "server/handler_support.h"

namespace hokm::server {

using protocol::Model_Users;
using protocol::OPCODES;
using protocol::Packet;

namespace {

// The request record and its arguments, or nothing when either layer cannot be read.
struct FriendArgs {
  Model_Users record;
  protocol::ScriptData script;
};

std::optional<FriendArgs> ReadFriendArgs(const Packet& packet) {
  auto record = protocol::ReadData<Model_Users>(packet);
  if (!record) return std::nullopt;
  auto script = ReadScript(record->scriptData);
  if (!script) return std::nullopt;
  return FriendArgs{std::move(*record), std::move(*script)};
}

void ReplyWith(Request& request, OPCODES code, const FriendReply& result) {
  if (result.ok()) request.Reply(code, result.value);
}

}  // namespace

void FriendHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Friend_Request,
                      [this](Request& r) { return RequestFriendRequest(r); });
  dispatcher.Register(OPCODES::Friend_List, [this](Request& r) { return RequestAllFriends(r); });
  dispatcher.Register(OPCODES::Friend_Acsept,
                      [this](Request& r) { return RequestAcseptFriend(r); });
  dispatcher.Register(OPCODES::Friend_Decline,
                      [this](Request& r) { return RequestDeclineFriend(r); });
  dispatcher.Register(OPCODES::Friend_Decline_Game,
                      [this](Request& r) { return RequestDeclineFriendGame(r); });
}

Routine FriendHandlers::RequestFriendRequest(Request& request) {
  auto args = ReadFriendArgs(request.packet());
  if (!args) co_return;
  auto result =
      co_await friends_.FriendRequest(request, args->record.userId, args->script.extraString);
  ReplyWith(request, OPCODES::Friend_Request_callback, result);
}

Routine FriendHandlers::RequestAllFriends(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  auto list = co_await friends_.GetAllFriends(request.db(), record->userId);
  if (!list.ok()) co_return;
  if (!list.value) co_return request.Reply(OPCODES::Friend_List_callback);
  request.Send(FriendListReply(std::move(*list.value)));
}

Routine FriendHandlers::RequestAcseptFriend(Request& request) {
  auto args = ReadFriendArgs(request.packet());
  if (!args) co_return;
  auto result =
      co_await friends_.AcseptFriendRequest(request, args->record.userId, args->script.extraString);
  ReplyWith(request, OPCODES::Friend_Acsept_callback, result);
}

Routine FriendHandlers::RequestDeclineFriend(Request& request) {
  auto args = ReadFriendArgs(request.packet());
  if (!args) co_return;
  auto result = co_await friends_.DeclineFriendRequest(
      request, args->record.userId, args->script.extraString, args->script.extrInt == 1);
  ReplyWith(request, OPCODES::Friend_Decline_callback, result);
}

Routine FriendHandlers::RequestDeclineFriendGame(Request& request) {
  auto args = ReadFriendArgs(request.packet());
  if (!args) co_return;
  auto result =
      co_await friends_.DeclineFriendGame(request, args->record.userId, args->script.extraString);
  ReplyWith(request, OPCODES::Friend_Decline_Game_callback, result);
}

Packet FriendListReply(protocol::Model_Friend list) {
  for (;;) {
    Packet packet = protocol::MakePacket(OPCODES::Friend_List_callback, list);
    if (list.friends.empty() ||
        protocol::ToJson(packet).size() <= protocol::transport::kClientReceiveCapacity) {
      return packet;
    }
    list.friends.pop_back();
  }
}

}  // namespace hokm::server
