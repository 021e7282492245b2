#pragma once
// The code table of the Packet envelope: requests, replies and server notices.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hokm::protocol {

enum class OPCODES : int32_t {
  None = 0,
  Keep_Connection_Alive = 1,
  Register = 2,
  RegisterErr = 3,
  RegisterSuscess = 4,
  Login = 5,
  LoginErr = 6,
  LoginSuscess = 7,
  Device_Login = 8,
  Device_LoginErr = 9,
  Device_LoginSuscess = 10,
  Change_Displayname = 11,
  Change_Dname_Err = 12,
  Change_Dname_Succ = 13,
  Find_Player = 14,
  Find_Player_Succ = 15,
  Message = 16,
  Friend_Request = 17,
  Friend_Request_callback = 18,
  Friend_List = 19,
  Friend_List_callback = 20,
  Friend_Acsept = 21,
  Friend_Acsept_callback = 22,
  Friend_Decline = 23,
  Friend_Decline_callback = 24,
  Add_Leader_Score = 25,
  Add_Leader_Score_callback = 26,
  Get_Leader = 27,
  Get_Leader_callback = 28,
  Match_Making = 29,
  Match_Making_callback = 30,
  Match_Not_Find = 31,
  Match_Find = 32,
  Disconnect_From_Room = 33,
  Add_Coin = 34,
  Add_Coin_Callback = 35,
  Add_Prize = 36,
  Add_Prize_Callback = 37,
  Get_Now = 38,
  Get_Now_Callback = 39,
  Can_Free_Coin = 40,
  Can_Free_Coin_Callback = 41,
  Friend_Decline_Game = 42,
  Friend_Decline_Game_callback = 43,
  Change_Card_Front = 44,
  Change_Card_Front_Callback = 45,
  Change_Card = 46,
  Change_Card_Callback = 47,
  Change_Avatar = 48,
  Change_Avatar_Callback = 49,
  Set_token = 50,
  Set_Spin = 51,
  Set_Spin_Callback = 52,
  Get_Leader_Rank = 53,
  Get_Leader_Rank_CallBack = 54,
  Down_Server = 55,
  Remove_RT_Session = 58,
  Cancel_MatchMaking = 59,
  Friend_Match_Request = 60,
  Login_Admin = 61,
  Login_Admin_CallBack = 62,
  Update_Setings = 63,
  Update_Setings_CallBack = 64,
  Search_User_Admin = 65,
  Send_Sms_CallBack = 66,
  Get_All_Sms = 67,
  Get_All_Sms_CallBack = 68,
  Change_Pass_Admin = 69,
  Change_Pass_Admin_CallBack = 70,
  Delete_Sms_Admin = 71,
  Delete_Sms_Admin_CallBack = 72,
  Block_User = 73,
  Block_User_CallBack = 74,
  Set_CoinCount = 75,
  Set_CoinCount_CallBack = 76,
  Send_Sms = 77,
};

// Who sends a code to whom. Code 15 goes to game clients and to the administration tool.
enum class Direction : uint8_t {
  ClientToServer,
  AdminToServer,
  ServerToClient,
  ServerToAdmin,
  ServerToClientOrAdmin,
};

// What the Data of a code holds.
enum class Payload : uint8_t {
  Empty,       // the empty text
  Record,      // the JSON text of `record`; the empty text means "no record"
  RecordList,  // the JSON text of an ItemList of `record`
  Decimal,     // a decimal integer (error codes, "1"/"0")
  JsonObject,  // a JSON object that is not a declared record: {"now":N,"lastspin":M}
};

struct OpcodeInfo {
  OPCODES code;
  std::string_view name;
  Direction direction;
  Payload payload;
  std::string_view record;  // record name for Record / RecordList, else empty
};

// Every assigned code, in ascending order.
std::span<const OpcodeInfo> AllOpcodes();
// Nullptr for an unassigned value.
const OpcodeInfo* Describe(OPCODES code);
// The code's name; empty for an unassigned value.
std::string_view Name(OPCODES code);
std::optional<OPCODES> OpcodeByName(std::string_view name);
// True for codes a client or the administration tool sends. The server handles only these and
// ignores every other envelope (0, replies, notices, unassigned values).
bool IsRequest(OPCODES code);

}  // namespace hokm::protocol
