/*
 * Runs match making, friend invitations, departures from rooms and the passing of game packets
 * between players of a room. Requests arrive through the dispatcher as coroutines, while game
 * packets go straight to ReciveRTdata, which finds the room and sends through the outbox. The
 * match maker is built on the same rooms_ that the relay and the departures use. Departures are
 * announced by routines started under owner_, which the destructor stops.
 */
#include "server/match_handlers.h"

#include <algorithm>

#include "platform/crypto/random_id.h"
#include "protocol/records/social.h"
#include "server/account_store.h"
#include "server/handler_support.h"

namespace hokm::server {

using protocol::Model_Room;
using protocol::OPCODE;
using protocol::OPCODES;
using protocol::PacketRT;
using protocol::User_Room;

// The match maker's notice callback sends through the outbox directly, with no request involved;
// notices that arise during a request are collected in RequestMatchMaking's own list.
MatchHandlers::MatchHandlers(Scheduler& scheduler, Outbox& outbox, MessageStore& messages)
    : scheduler_(scheduler),
      outbox_(outbox),
      messages_(messages),
      owner_(scheduler.NewOwner()),
      rooms_([] { return crypto::RandomId(); }),
      matchMaking_(
          rooms_, scheduler,
          [this](int connection, const protocol::Packet& notice) {
            outbox_.Send(connection, notice);
          },
          [] { return crypto::RandomId(); }) {}

// The departure routines use rooms_ and outbox_ each time they resume, so they must be stopped
// before the members go.
MatchHandlers::~MatchHandlers() {
  scheduler_.StopOwned(owner_);
}

void MatchHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Match_Making, [this](Request& r) { return RequestMatchMaking(r); });
  dispatcher.Register(OPCODES::Cancel_MatchMaking,
                      [this](Request& r) { return RequestCancelMatchMaking(r); });
  dispatcher.Register(OPCODES::Remove_RT_Session,
                      [this](Request& r) { return RemoveRTSession(r); });
  dispatcher.Register(OPCODES::Friend_Match_Request,
                      [this](Request& r) { return SendFriendMatchMessage(r); });
  dispatcher.SetRelay(
      [this](const PacketRT& packet, int connection) { ReciveRTdata(packet, connection); });
}

Routine MatchHandlers::RequestMatchMaking(Request& request) {
  auto record = protocol::ReadData<protocol::User_Data>(request.packet());
  if (!record) co_return;
  auto arguments = ReadScript(record->scriptData);
  if (!arguments) co_return;
  protocol::Match_Setting setting = SettingFor(*arguments);
  auto found = co_await AccountStore(request.db()).FindUserWithID(record->userId);
  if (!found.ok() || !found.value) co_return;
  const protocol::Model_Users& account = *found.value;
  // Avatar and level are what the account stored, not what the request says.
  const protocol::ScriptData stored =
      ReadScript(account.scriptData).value_or(protocol::ScriptData{});
  // Stored data that cannot be read leaves avatar and level at their defaults; the search goes
  // ahead all the same.
  Searcher searcher{account.userId, account.displayName, account.internalId, stored.avatar,
                    stored.level};
  Notices notices;
  protocol::CallbackReturn reply = matchMaking_.RequestMatch(searcher, setting, notices);
  // RequestMatch returns the match id in Error. It has to be copied into the setting before the
  // next line overwrites Error with the whole setting as JSON, which is the form the client
  // receives.
  setting.matchId = reply.Error;
  reply.Error = protocol::ToJson(setting);
  request.Reply(OPCODES::Match_Making_callback, reply);
  for (auto& [connection, notice] : notices) request.Notify(connection, notice);
}

// Sends no reply on any path.
Routine MatchHandlers::RequestCancelMatchMaking(Request& request) {
  auto record = protocol::ReadData<protocol::User_Data>(request.packet());
  if (!record) co_return;
  auto arguments = ReadScript(record->scriptData);
  if (!arguments) co_return;
  matchMaking_.CancelMatchMaking(arguments->extraString, record->userId);
  co_return;
}

// Reads nothing from the packet: the connection alone tells which player leaves.
Routine MatchHandlers::RemoveRTSession(Request& request) {
  RemoveAllConnectionThisUser(request.connection());
  co_return;
}

// The invitation is a live message only: a friend who is not connected never sees it.
Routine MatchHandlers::SendFriendMatchMessage(Request& request) {
  auto record = protocol::ReadData<protocol::User_Data>(request.packet());
  if (!record) co_return;
  auto arguments = ReadScript(record->scriptData);
  if (!arguments) co_return;
  AccountStore accounts(request.db());
  auto inviter = co_await accounts.FindUserByInternalid(request.connection());
  if (!inviter.ok() || !inviter.value) co_return;
  auto friendAccount = co_await accounts.FindUserWithID(arguments->extraString);
  // A negative internalId means there is no connection to deliver to, so the invitation ends here
  // and the inviter gets no reply.
  if (!friendAccount.ok() || !friendAccount.value || friendAccount.value->internalId < 0) co_return;
  protocol::Model_Message message;
  message.messageType = protocol::messageType::FriendMatch;
  message.userId = record->userId;
  // Name and avatar come from the account found on this connection, not from the request.
  message.extraString = inviter.value->displayName;
  message.avatar = inviter.value->avatar;
  message.sendAsNotify = false;
  co_await messages_.Sendmessage(request, std::move(message), friendAccount.value->internalId);
}

// The packet is taken by value because its sender, its reliability flag and sometimes its code are
// rewritten before it is sent on. Packets for an unknown room, or from a connection that is not in
// the room, are dropped.
void MatchHandlers::ReciveRTdata(PacketRT packet, int connection) {
  Model_Room* room = rooms_.getRoomById(packet.roomId);
  if (room == nullptr) return;
  auto sender = std::find_if(room->users.begin(), room->users.end(),
                             [&](const User_Room& u) { return u.conId == connection; });
  if (sender == room->users.end()) return;
  // A player speaks as itself: the sender is the connection's own place in the room, whatever
  // the envelope claims.
  packet.Sender = sender->peerId;
  // Set for every packet passed on, whatever the client asked for.
  packet.relible = true;
  if (packet.OpCodes != OPCODE::I_AM_READY) {
    // -1 addresses everybody but the sender: in a room of peers 1, 2 and 3, a packet from 2 goes
    // to 1 and 3. Another value addresses that one peer, and the packet is dropped if no such peer
    // is in the room.
    if (packet.targetPeerId == -1) {
      for (const User_Room& player : room->users) {
        if (player.peerId != packet.Sender) outbox_.SendRT(player.conId, packet);
      }
    } else {
      auto target = std::find_if(room->users.begin(), room->users.end(), [&](const User_Room& u) {
        return u.peerId == packet.targetPeerId;
      });
      if (target != room->users.end()) outbox_.SendRT(target->conId, packet);
    }
    return;
  }
  auto& ready = room->readyPlayers;
  // Each peer counts once, so a player who reports twice cannot stand in for one who has not. With
  // a capacity of 4, three different reports send nothing and the fourth starts the game.
  if (std::find(ready.begin(), ready.end(), packet.Sender) == ready.end()) {
    ready.push_back(packet.Sender);
  }
  // Never emptied: every later report in this room starts the game again for everybody.
  if (static_cast<int32_t>(ready.size()) != room->roomCapacity) return;
  // The last report itself is reused as the start signal, so it carries that player's peer id as
  // Sender. Unlike a relayed packet, it goes to its sender too.
  packet.OpCodes = OPCODE::STARTGAME;
  for (const User_Room& player : room->users) outbox_.SendRT(player.conId, packet);
}

void MatchHandlers::RemoveAllConnectionThisUser(int connection) {
  // The player is already out of the rooms when the announcements start. Each departure gets a
  // routine of its own, since telling the stayers takes several frames and this call does not wait
  // for it.
  for (ServerRoomMngr::Departure& departure : rooms_.removePlayerFromAllRooms(connection)) {
    scheduler_.Start(SendUserDisconnected(std::move(departure)), owner_);
  }
  matchMaking_.removePlayerFromAllMatch();
}

// The departure is taken by value so that it lives in the coroutine, which outlasts the loop that
// started it.
Routine MatchHandlers::SendUserDisconnected(ServerRoomMngr::Departure departure) {
  const protocol::Packet notice =
      protocol::MakePacket(OPCODES::Disconnect_From_Room, departure.departed);
  // The room is looked up again for each stayer, because it may have changed or gone during the
  // wait and a pointer kept from before could dangle.
  for (const User_Room& player : departure.stayers) {
    // Told only while still in that room: a player who left meanwhile (and whose connection id
    // may belong to somebody else by now) is not.
    const Model_Room* room = rooms_.getRoomById(departure.roomId);
    const bool stays = room != nullptr &&
                       std::any_of(room->users.begin(), room->users.end(), [&](const User_Room& u) {
                         return u.conId == player.conId && u.userId == player.userId;
                       });
    if (stays) outbox_.Send(player.conId, notice);
    // One stayer is handled per frame, including those who are skipped: three stayers take three
    // frames.
    co_await NextFrame{};
  }
}

}  // namespace hokm::server
