/*
 * Pins the numbers and spellings that travel on the wire for both code tables, OPCODES for
 * envelopes and OPCODE for in-game packets. Integers are cast to the enums, so values without an
 * enumerator can be asked about as well. The expected values are written out here and not derived
 * from the tables, so a renumbered or renamed entry fails. The size checks close the tables
 * against entries added without a matching change here.
 */
#include <gtest/gtest.h>

#include <set>

#include "protocol/game_codes.h"
#include "protocol/opcodes.h"

namespace hokm::protocol {
namespace {

TEST(WireOpcodes, RequestsAreExactlyTheCodesClientsAndTheAdminToolSend) {
  // The codes follow no rule such as odd or even: 2, 8 and 34 are requests, and 50 and 51 are
  // neighbours. A new request has to be added to this set.
  const std::set<int> requests = {1,  2,  5,  8,  11, 14, 17, 19, 21, 23, 25, 27, 29,
                                  34, 36, 38, 40, 42, 44, 46, 48, 50, 51, 53, 55, 58,
                                  59, 60, 61, 63, 65, 67, 69, 71, 73, 75, 77};
  // The range goes past both ends of the table, so negative values, the gap at 56 and 57 and
  // everything from 78 up must answer false too.
  for (int value = -2; value < 300; ++value) {
    EXPECT_EQ(IsRequest(static_cast<OPCODES>(value)), requests.count(value) == 1) << value;
  }
}

TEST(WireOpcodes, NamesDirectionsAndPayloads) {
  struct Row {
    int value;
    std::string_view name;
    Direction direction;
    Payload payload;
    std::string_view record;
  };
  // A sample that covers different directions and payload forms. Names are compared letter for
  // letter, so their odd spellings are part of the contract.
  const Row rows[] = {
      {0, "None", Direction::ServerToClient, Payload::Empty, ""},
      {4, "RegisterSuscess", Direction::ServerToClient, Payload::Record, "User_Data"},
      {9, "Device_LoginErr", Direction::ServerToClient, Payload::Decimal, ""},
      {15, "Find_Player_Succ", Direction::ServerToClientOrAdmin, Payload::Record, "User_Data"},
      {21, "Friend_Acsept", Direction::ClientToServer, Payload::Record, "Model_Users"},
      {28, "Get_Leader_callback", Direction::ServerToClient, Payload::RecordList,
       "Model_Leaderboard"},
      {39, "Get_Now_Callback", Direction::ServerToClient, Payload::JsonObject, ""},
      {54, "Get_Leader_Rank_CallBack", Direction::ServerToClient, Payload::Record,
       "Model_Leaderboard"},
      {55, "Down_Server", Direction::AdminToServer, Payload::Record, "Model_Users"},
      {63, "Update_Setings", Direction::AdminToServer, Payload::Record, "Model_Users"},
      {66, "Send_Sms_CallBack", Direction::ServerToAdmin, Payload::Empty, ""},
      {68, "Get_All_Sms_CallBack", Direction::ServerToAdmin, Payload::RecordList, "Model_Message"},
      {77, "Send_Sms", Direction::AdminToServer, Payload::Record, "Model_Message"},
  };
  for (const Row& row : rows) {
    const OpcodeInfo* info = Describe(static_cast<OPCODES>(row.value));
    // Stops the test on a null result before the lines below dereference it.
    ASSERT_NE(info, nullptr) << row.value;
    EXPECT_EQ(info->name, row.name);
    EXPECT_EQ(info->direction, row.direction) << row.name;
    EXPECT_EQ(info->payload, row.payload) << row.name;
    EXPECT_EQ(info->record, row.record) << row.name;
  }
  for (int unassigned : {56, 57, 78, -1}) {
    EXPECT_EQ(Describe(static_cast<OPCODES>(unassigned)), nullptr);
    EXPECT_EQ(Name(static_cast<OPCODES>(unassigned)), "");
  }
}

TEST(WireOpcodes, TableIsCompleteAndNamesAreUnique) {
  EXPECT_EQ(AllOpcodes().size(), 76u);  // 0 to 77 without 56 and 57
  for (const OpcodeInfo& info : AllOpcodes()) {
    // The round trip also proves the names unique: if two entries shared a name, the lookup could
    // return just one of their codes and the other entry would fail.
    EXPECT_EQ(OpcodeByName(info.name), info.code) << info.name;
    // A record name is present exactly when the payload is Record or RecordList. Code 39 carries a
    // JsonObject, so its record name is empty.
    EXPECT_EQ(info.record.empty(),
              info.payload != Payload::Record && info.payload != Payload::RecordList)
        << info.name;
  }
  // One underscore away from the real name of code 4: the lookup must match exactly.
  EXPECT_FALSE(OpcodeByName("Register_Suscess"));
}

TEST(WireGameCodes, NamesOfTheInGameTable) {
  const std::pair<int, std::string_view> rows[] = {
      {0, "None"},        {1, "CHAT"},         {20, "INIT_VALS"}, {100, "STARTGAME"},
      {101, "SEND_TIME"}, {102, "CLOCK_SYNC"}, {103, "I_AM"},     {104, "RESHUFFLE"},
      {105, "HOKM"},      {106, "HOKM_INIT"},  {107, "AI"},       {108, "ME"},
      {109, "TIMER"},     {110, "I_AM_READY"}, {200, "GAME_END"},
  };
  // The cast to OPCODE, not OPCODES, selects the overload of Name for the in-game table.
  for (const auto& [value, name] : rows) EXPECT_EQ(Name(static_cast<OPCODE>(value)), name);
  // With 15 rows found above and a table of 15 entries, no code can exist that is not listed here.
  EXPECT_EQ(AllGameCodes().size(), std::size(rows));
  EXPECT_EQ(Name(static_cast<OPCODE>(2)), "");
}

}  // namespace
}  // namespace hokm::protocol
