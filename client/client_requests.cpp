// The request operations: each fills in what the protocol asks of it and sends reliably.
#include "client/client_behaviour_script.h"

namespace hokm::client {

using protocol::Model_Users;
using protocol::OPCODES;
using protocol::User_Data;

// Turns a record into JSON and sends it reliably, without adding any identity. Callers that need
// deviceId or userId filled in go through SendUsers or SendUserData.
template <typename T>
void ClientBehaviourScript::SendRecord(OPCODES code, const T& record) {
  // The connection id is read at each send, not cached, so requests after a reconnect carry the
  // new one. It is -1 while not connected.
  SendDataVariable({code, link_->connectionId(), protocol::ToJson(record)}, true);
}

// The record is a copy, so stamping it leaves the caller's object alone. deviceId is always
// overwritten; userId is overwritten only with withUserId, otherwise whatever the caller put there
// goes out.
void ClientBehaviourScript::SendUsers(OPCODES code, Model_Users record, bool withUserId) {
  record.deviceId = deviceId;
  if (withUserId) record.userId = myUser.userId;
  SendRecord(code, record);
}

// Overwrites both userId and userName with the signed-in account's, so values set by the caller
// for these two are lost. No deviceId is added.
void ClientBehaviourScript::SendUserData(OPCODES code, User_Data record) {
  record.userId = myUser.userId;
  record.userName = myUser.userName;
  SendRecord(code, record);
}

// Like the two logins below, this leaves userId as passed in: the account only becomes known from
// the reply, which Dispatch stores in myUser.
void ClientBehaviourScript::Register(Model_Users r) {
  SendUsers(OPCODES::Register, r, false);
}
void ClientBehaviourScript::Login(Model_Users r) {
  SendUsers(OPCODES::Login, r, false);
}
void ClientBehaviourScript::DeviceLogin(Model_Users r) {
  SendUsers(OPCODES::Device_Login, r, false);
}
void ClientBehaviourScript::ChangeDisplayName(Model_Users r) {
  SendUsers(OPCODES::Change_Displayname, r, false);
}
void ClientBehaviourScript::SearchPlayer(Model_Users u) {
  SendUsers(OPCODES::Find_Player, u, true);
}
// The userId in r is sent as the caller filled it; passing true here would replace it with the
// player's own id.
void ClientBehaviourScript::FriendRequest(Model_Users r) {
  SendUsers(OPCODES::Friend_Request, r, false);
}
// Sends the whole stored account record, so the result depends on what the last register or
// sign-in reply put in myUser.
void ClientBehaviourScript::GetAllFriends() {
  SendRecord(OPCODES::Friend_List, myUser);
}
void ClientBehaviourScript::AcseptFriendRequest(Model_Users r) {
  SendUsers(OPCODES::Friend_Acsept, r, false);
}
void ClientBehaviourScript::DeclineFriendRequest(Model_Users r) {
  SendUsers(OPCODES::Friend_Decline, r, false);
}
// Nothing is stamped on leaderboard records; the caller must fill in everything the request needs.
void ClientBehaviourScript::AddScoreToLeaderboard(const protocol::Leader_Data& l) {
  SendRecord(OPCODES::Add_Leader_Score, l);
}
void ClientBehaviourScript::GetLeaderboard(const protocol::Leader_Data& l) {
  SendRecord(OPCODES::Get_Leader, l);
}
void ClientBehaviourScript::MatchMaking(User_Data u) {
  SendUserData(OPCODES::Match_Making, u);
}
void ClientBehaviourScript::AddCoin(Model_Users u) {
  SendUsers(OPCODES::Add_Coin, u, true);
}
void ClientBehaviourScript::SendPrize(Model_Users u) {
  SendUsers(OPCODES::Add_Prize, u, true);
}
void ClientBehaviourScript::GetNow(Model_Users u) {
  SendUsers(OPCODES::Get_Now, u, true);
}
void ClientBehaviourScript::CanFreeCoin(Model_Users u) {
  SendUsers(OPCODES::Can_Free_Coin, u, true);
}
void ClientBehaviourScript::DeclineFriendGameRequest(Model_Users r) {
  SendUsers(OPCODES::Friend_Decline_Game, r, false);
}
void ClientBehaviourScript::ChangeCardFront(Model_Users u) {
  SendUsers(OPCODES::Change_Card_Front, u, true);
}
void ClientBehaviourScript::ChangeCard(Model_Users u) {
  SendUsers(OPCODES::Change_Card, u, true);
}
void ClientBehaviourScript::ChangeAvatar(Model_Users u) {
  SendUsers(OPCODES::Change_Avatar, u, true);
}
// Core::sendToken fills userId from the hub's own myUser, but SendUsers replaces it with the id in
// this object's myUser.
void ClientBehaviourScript::SetTokenId(Model_Users u) {
  SendUsers(OPCODES::Set_token, u, true);
}
void ClientBehaviourScript::SetSpin(Model_Users u) {
  SendUsers(OPCODES::Set_Spin, u, true);
}
void ClientBehaviourScript::GetMyRank(const protocol::Leader_Data& l) {
  SendRecord(OPCODES::Get_Leader_Rank, l);
}
// There is no record to serialise, so the packet is built here with empty Data instead of going
// through SendRecord.
void ClientBehaviourScript::RemoveRTsession() {
  SendDataVariable({OPCODES::Remove_RT_Session, link_->connectionId(), {}}, true);
}
void ClientBehaviourScript::CancelMatchMaking(User_Data u) {
  SendUserData(OPCODES::Cancel_MatchMaking, u);
}
void ClientBehaviourScript::SendFriendMatchRequest(User_Data u) {
  SendUserData(OPCODES::Friend_Match_Request, u);
}

}  // namespace hokm::client
