/*
 * Answers questions about packet codes from one constant table that pairs each code with its name,
 * direction, payload kind and record name. Lookups by code go through Describe, which bisects the
 * table; Name and IsRequest build on its result, so a value without a row gives them a null
 * pointer to handle. Lookup by name scans the rows instead. The table is fixed at compile time and
 * never written, so the functions need no setup and no call order.
 */
#include "protocol/opcodes.h"

#include <algorithm>
#include <array>

namespace hokm::protocol {
namespace {

using enum OPCODES;
// Short names keep each table row on one line. ServerToClientOrAdmin has none because a single
// row, Find_Player_Succ, uses it.
constexpr Direction kCS = Direction::ClientToServer;
constexpr Direction kSC = Direction::ServerToClient;
constexpr Direction kAS = Direction::AdminToServer;
constexpr Direction kSA = Direction::ServerToAdmin;
// Rows marked kRecord or kList name a record in their last column; rows of the other three kinds
// leave it empty.
constexpr Payload kEmpty = Payload::Empty;
constexpr Payload kRecord = Payload::Record;
constexpr Payload kDecimal = Payload::Decimal;
constexpr Payload kObject = Payload::JsonObject;
constexpr Payload kList = Payload::RecordList;

// Rows must stay in ascending order of code value, though gaps are fine: 55 is followed by 58. An
// enumerator added without a row here still compiles, but Describe then treats it as unassigned
// and IsRequest returns false for it. Record names are plain text that the compiler does not
// compare with the declared records.
constexpr OpcodeInfo kTable[] = {
    {None, "None", kSC, kEmpty, ""},
    {Keep_Connection_Alive, "Keep_Connection_Alive", kCS, kEmpty, ""},
    {Register, "Register", kCS, kRecord, "Model_Users"},
    {RegisterErr, "RegisterErr", kSC, kDecimal, ""},
    {RegisterSuscess, "RegisterSuscess", kSC, kRecord, "User_Data"},
    {Login, "Login", kCS, kRecord, "Model_Users"},
    {LoginErr, "LoginErr", kSC, kDecimal, ""},
    {LoginSuscess, "LoginSuscess", kSC, kRecord, "User_Data"},
    {Device_Login, "Device_Login", kCS, kRecord, "Model_Users"},
    {Device_LoginErr, "Device_LoginErr", kSC, kDecimal, ""},
    {Device_LoginSuscess, "Device_LoginSuscess", kSC, kRecord, "User_Data"},
    {Change_Displayname, "Change_Displayname", kCS, kRecord, "Model_Users"},
    {Change_Dname_Err, "Change_Dname_Err", kSC, kDecimal, ""},
    {Change_Dname_Succ, "Change_Dname_Succ", kSC, kRecord, "User_Data"},
    {Find_Player, "Find_Player", kCS, kRecord, "Model_Users"},
    {Find_Player_Succ, "Find_Player_Succ", Direction::ServerToClientOrAdmin, kRecord, "User_Data"},
    {Message, "Message", kSC, kRecord, "Model_Message"},
    {Friend_Request, "Friend_Request", kCS, kRecord, "Model_Users"},
    {Friend_Request_callback, "Friend_Request_callback", kSC, kRecord, "CallbackReturn"},
    {Friend_List, "Friend_List", kCS, kRecord, "Model_Users"},
    {Friend_List_callback, "Friend_List_callback", kSC, kRecord, "Model_Friend"},
    {Friend_Acsept, "Friend_Acsept", kCS, kRecord, "Model_Users"},
    {Friend_Acsept_callback, "Friend_Acsept_callback", kSC, kRecord, "CallbackReturn"},
    {Friend_Decline, "Friend_Decline", kCS, kRecord, "Model_Users"},
    {Friend_Decline_callback, "Friend_Decline_callback", kSC, kRecord, "CallbackReturn"},
    {Add_Leader_Score, "Add_Leader_Score", kCS, kRecord, "Leader_Data"},
    {Add_Leader_Score_callback, "Add_Leader_Score_callback", kSC, kEmpty, ""},
    {Get_Leader, "Get_Leader", kCS, kRecord, "Leader_Data"},
    {Get_Leader_callback, "Get_Leader_callback", kSC, kList, "Model_Leaderboard"},
    {Match_Making, "Match_Making", kCS, kRecord, "User_Data"},
    {Match_Making_callback, "Match_Making_callback", kSC, kRecord, "CallbackReturn"},
    {Match_Not_Find, "Match_Not_Find", kSC, kEmpty, ""},
    {Match_Find, "Match_Find", kSC, kRecord, "Model_Room"},
    {Disconnect_From_Room, "Disconnect_From_Room", kSC, kRecord, "User_Room"},
    {Add_Coin, "Add_Coin", kCS, kRecord, "Model_Users"},
    {Add_Coin_Callback, "Add_Coin_Callback", kSC, kRecord, "CallbackReturn"},
    {Add_Prize, "Add_Prize", kCS, kRecord, "Model_Users"},
    {Add_Prize_Callback, "Add_Prize_Callback", kSC, kRecord, "CallbackReturn"},
    {Get_Now, "Get_Now", kCS, kRecord, "Model_Users"},
    {Get_Now_Callback, "Get_Now_Callback", kSC, kObject, ""},
    {Can_Free_Coin, "Can_Free_Coin", kCS, kRecord, "Model_Users"},
    {Can_Free_Coin_Callback, "Can_Free_Coin_Callback", kSC, kDecimal, ""},
    {Friend_Decline_Game, "Friend_Decline_Game", kCS, kRecord, "Model_Users"},
    {Friend_Decline_Game_callback, "Friend_Decline_Game_callback", kSC, kRecord, "CallbackReturn"},
    {Change_Card_Front, "Change_Card_Front", kCS, kRecord, "Model_Users"},
    {Change_Card_Front_Callback, "Change_Card_Front_Callback", kSC, kEmpty, ""},
    {Change_Card, "Change_Card", kCS, kRecord, "Model_Users"},
    {Change_Card_Callback, "Change_Card_Callback", kSC, kEmpty, ""},
    {Change_Avatar, "Change_Avatar", kCS, kRecord, "Model_Users"},
    {Change_Avatar_Callback, "Change_Avatar_Callback", kSC, kEmpty, ""},
    {Set_token, "Set_token", kCS, kRecord, "Model_Users"},
    {Set_Spin, "Set_Spin", kCS, kRecord, "Model_Users"},
    {Set_Spin_Callback, "Set_Spin_Callback", kSC, kObject, ""},
    {Get_Leader_Rank, "Get_Leader_Rank", kCS, kRecord, "Leader_Data"},
    {Get_Leader_Rank_CallBack, "Get_Leader_Rank_CallBack", kSC, kRecord, "Model_Leaderboard"},
    {Down_Server, "Down_Server", kAS, kRecord, "Model_Users"},
    {Remove_RT_Session, "Remove_RT_Session", kCS, kEmpty, ""},
    {Cancel_MatchMaking, "Cancel_MatchMaking", kCS, kRecord, "User_Data"},
    {Friend_Match_Request, "Friend_Match_Request", kCS, kRecord, "User_Data"},
    {Login_Admin, "Login_Admin", kAS, kRecord, "Model_Users"},
    {Login_Admin_CallBack, "Login_Admin_CallBack", kSA, kRecord, "CallbackReturn"},
    {Update_Setings, "Update_Setings", kAS, kRecord, "Model_Users"},
    {Update_Setings_CallBack, "Update_Setings_CallBack", kSA, kEmpty, ""},
    {Search_User_Admin, "Search_User_Admin", kAS, kRecord, "Model_Users"},
    {Send_Sms_CallBack, "Send_Sms_CallBack", kSA, kEmpty, ""},
    {Get_All_Sms, "Get_All_Sms", kAS, kRecord, "Model_Users"},
    {Get_All_Sms_CallBack, "Get_All_Sms_CallBack", kSA, kList, "Model_Message"},
    {Change_Pass_Admin, "Change_Pass_Admin", kAS, kRecord, "Model_Users"},
    {Change_Pass_Admin_CallBack, "Change_Pass_Admin_CallBack", kSA, kEmpty, ""},
    {Delete_Sms_Admin, "Delete_Sms_Admin", kAS, kRecord, "Model_Users"},
    {Delete_Sms_Admin_CallBack, "Delete_Sms_Admin_CallBack", kSA, kEmpty, ""},
    {Block_User, "Block_User", kAS, kRecord, "Model_Users"},
    {Block_User_CallBack, "Block_User_CallBack", kSA, kEmpty, ""},
    {Set_CoinCount, "Set_CoinCount", kAS, kRecord, "Model_Users"},
    {Set_CoinCount_CallBack, "Set_CoinCount_CallBack", kSA, kEmpty, ""},
    {Send_Sms, "Send_Sms", kAS, kRecord, "Model_Message"},
};

// Compares each row with the one before it, at compile time through the assertion below.
constexpr bool IsSorted() {
  for (size_t i = 1; i < std::size(kTable); ++i) {
    // Using >= also rejects two rows with the same code, of which a bisection would only ever find
    // the first.
    if (kTable[i - 1].code >= kTable[i].code) return false;
  }
  return true;
}
// A row inserted out of order stops the build here instead of making some lookups miss at run
// time.
static_assert(IsSorted(), "the table is searched by bisection");

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const OpcodeInfo> AllOpcodes() {
  return kTable;
}

// The returned pointer refers to a row of the static table; callers do not own it and may keep it.
const OpcodeInfo* Describe(OPCODES code) {
  // Finds the first row whose code is not less than the one asked for, which is not yet a match:
  // 56 lands on the row of 58.
  const auto* it =
      std::lower_bound(std::begin(kTable), std::end(kTable), code,
                       [](const OpcodeInfo& info, OPCODES c) { return info.code < c; });
  // The end check must come first, since a value above the last code, such as 78, leaves no row to
  // read. The equality check then turns the 56 case into nullptr.
  return it != std::end(kTable) && it->code == code ? it : nullptr;
}

// The view points at a string literal, so it outlives the call.
std::string_view Name(OPCODES code) {
  const OpcodeInfo* info = Describe(code);
  return info ? info->name : std::string_view{};
}

// The table is ordered by code, not by name, so this has to be a linear scan. The match is exact
// and case-sensitive, which matters because the names mix "_callback", "_Callback" and
// "_CallBack".
std::optional<OPCODES> OpcodeByName(std::string_view name) {
  for (const OpcodeInfo& info : kTable) {
    if (info.name == name) return info.code;
  }
  return std::nullopt;
}

// None has a row, but its direction is ServerToClient, so 0 is refused like any reply.
bool IsRequest(OPCODES code) {
  const OpcodeInfo* info = Describe(code);
  // The null test guards the direction reads, so an unassigned value such as 57 yields false.
  return info && (info->direction == Direction::ClientToServer ||
                  info->direction == Direction::AdminToServer);
}

}  // namespace hokm::protocol
