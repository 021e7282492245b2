// Received envelopes: in-game ones to the hub, replies to their events.
#include "client/client_behaviour_script.h"
#include "platform/runtime/log.h"

namespace hokm::client {

using protocol::OPCODES;
using protocol::Packet;

namespace {

// The record in a reply. An empty Data is the record with its defaults (the server's "nothing
// found"); a Data that cannot be read as the record drops the reply.
template <typename T>
std::optional<T> Decode(const Packet& packet) {
  if (packet.Data.empty()) return T{};
  // Only non-empty text gets here, so a parse failure means the text is there but does not fit T.
  // The log line names just the numeric opcode; the text itself was already logged by Recive_Data.
  auto record = protocol::FromJson<T>(packet.Data);
  if (!record) Log("unreadable reply " + std::to_string(static_cast<int32_t>(packet.OpCode)));
  return record;
}

// Raises the event once with the decoded record, or not at all when Decode gives nothing. Because
// empty Data decodes to a default record, a Find_Player_Succ without Data still reaches
// OnSearchPlayer, with a default User_Data.
template <typename T>
void RaiseRecord(const Packet& packet, const Event<T>& event) {
  if (auto record = Decode<T>(packet)) event.Raise(*record);
}

// For replies whose payload is a plain number instead of a JSON record. When the number cannot be
// read, nothing is raised, so listeners are not handed a made-up value such as 0.
void RaiseDecimal(const Packet& packet, const Event<int32_t>& event) {
  if (auto value = protocol::ReadDecimal(packet)) {
    event.Raise(*value);
  } else {
    Log("unreadable reply " + std::to_string(static_cast<int32_t>(packet.OpCode)));
  }
}

}  // namespace

// Entry point for received text. ReadEnvelope yields a variant: a PacketRT goes to the single
// in-game callback, a Packet goes to Dispatch, and an envelope holding neither is dropped after
// the log line.
void ClientBehaviourScript::Recive_Data(const std::string& datastr) {
  Log("recive " + datastr);
  protocol::Envelope envelope = protocol::ReadEnvelope(datastr);
  if (auto* realtime = std::get_if<protocol::PacketRT>(&envelope)) {
    // Core sets this callback in InitServerListeners and clears it in its destructor; outside that
    // span in-game envelopes are dropped.
    if (ReciveRTdata) ReciveRTdata(*realtime);
    return;
  }
  if (auto* packet = std::get_if<Packet>(&envelope)) Dispatch(*packet);
}

void ClientBehaviourScript::Dispatch(const Packet& packet) {
  switch (packet.OpCode) {
    case OPCODES::RegisterErr:
      return OnRegisterError.Raise(packet.Data);
    case OPCODES::RegisterSuscess:
      if (auto user = Decode<protocol::User_Data>(packet)) {
        // Listeners run before myUser changes, the reverse of the sign-in case below. A request
        // sent from inside an OnRegister handler therefore still carries the previous userId.
        OnRegister.Raise(*user);
        myUser = *user;
      }
      return;
    case OPCODES::LoginErr:
      return OnLoginError.Raise(packet.Data);
    case OPCODES::LoginSuscess:
    case OPCODES::Device_LoginSuscess:
      if (auto user = Decode<protocol::User_Data>(packet)) {
        // Stored before the event, so a handler that sends a request at once has the new userId
        // stamped on it. An empty Data overwrites myUser with a default record.
        myUser = *user;
        (packet.OpCode == OPCODES::LoginSuscess ? OnLogin : OnDeviceLogin).Raise(*user);
      }
      return;
    case OPCODES::Device_LoginErr:
      return RaiseDecimal(packet, OnDeviceLoginError);
    case OPCODES::Change_Dname_Err:
      return RaiseDecimal(packet, OnChangeDisplaynameErr);
    case OPCODES::Change_Dname_Succ:
      return RaiseRecord(packet, OnChangeDisplayname);
    case OPCODES::Find_Player_Succ:
      return RaiseRecord(packet, OnSearchPlayer);
    case OPCODES::Message:
      return RaiseRecord(packet, OnMessage);
    case OPCODES::Friend_Request_callback:
      return RaiseRecord(packet, OnFriendRequest);
    case OPCODES::Friend_List_callback:
      return RaiseRecord(packet, OnFriendList);
    case OPCODES::Friend_Acsept_callback:
      return RaiseRecord(packet, OnAcseptFriend);
    case OPCODES::Friend_Decline_callback:
      return RaiseRecord(packet, OnDeclineFriend);
    case OPCODES::Add_Leader_Score_callback:
      return OnAddScoreLeaderboard.Raise();
    case OPCODES::Get_Leader_callback:
      // The text is passed on unparsed, so reading it is up to the listener.
      return OnGetLeaderBoard.Raise(packet.Data);
    case OPCODES::Match_Making_callback:
      return RaiseRecord(packet, OnMatchMakingCallback);
    case OPCODES::Match_Not_Find:
      return OnMatchNotFind.Raise();
    case OPCODES::Match_Find:
      return RaiseRecord(packet, OnMatchFind);
    case OPCODES::Disconnect_From_Room:
      return RaiseRecord(packet, OnDisconncetFromRoom);
    case OPCODES::Add_Coin_Callback:
      return RaiseRecord(packet, OnSendCoin);
    case OPCODES::Add_Prize_Callback:
      return RaiseRecord(packet, OnSendPrize);
    case OPCODES::Get_Now_Callback:
      return RaiseRecord(packet, OnGetNow);
    case OPCODES::Can_Free_Coin_Callback:
      return RaiseDecimal(packet, OnCanFreeCoin);
    case OPCODES::Friend_Decline_Game_callback:
      return RaiseRecord(packet, OnDeclineGame);
    case OPCODES::Change_Card_Front_Callback:
      return OnChangeCardFront.Raise();
    case OPCODES::Change_Card_Callback:
      return OnChangeCard.Raise();
    case OPCODES::Change_Avatar_Callback:
      return OnChangeAvatar.Raise();
    case OPCODES::Set_Spin_Callback:
      return RaiseRecord(packet, OnSetSpin);
    case OPCODES::Get_Leader_Rank_CallBack:
      return RaiseRecord(packet, OnGetMyRank);
    default:
      return;  // keep-alive answers (0) and codes no client listens to
  }
}

}  // namespace hokm::client
