/*
 * Pins the JSON form of the wire records: key order, defaults, number widths, escaping, and which
 * texts count as unreadable. AllRecords uses Case to turn each listed type into a RecordCase of
 * callables, and the first four tests loop over that table without knowing the concrete type. Fill
 * and FillValue walk a record through ForEachField to give it non-default data for the round trip.
 * The later tests build single records by hand for rules the table cannot express, down to records
 * nested as text inside other records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "protocol/records.h"
#include "protocol/tests/golden.h"

namespace hokm::protocol {
namespace {

// Hides the record type behind callables, so that unrelated record types fit in one vector. The
// two views own nothing: the texts they point to must outlive the case.
struct RecordCase {
  std::string_view name;
  std::string_view golden;
  std::function<std::string()> writeDefault;
  // Reads `text` and writes the record again; "<none>" when it cannot be read.
  std::function<std::string(std::string_view)> readAndWrite;
  // True when a record with changed fields is equal to itself after being written and read.
  std::function<bool()> filledRoundTrip;
  // The keys of the 64-bit integer fields, space-separated (the golden texts cannot tell them
  // from 32-bit ones: both write 0).
  std::function<std::string()> wideKeys;
};

// Gives every field a value different from its default, so that a field the reader maps to the
// wrong member or skips cannot go unnoticed.
template <typename T>
void Fill(T& record, int seed);

// Picks the value by the member's C++ type, not by its FieldKind. This function and Fill call each
// other, which is why Fill is declared first: a nested record goes back through Fill, which
// returns here for its fields.
template <typename V>
void FillValue(V& value, int seed) {
  if constexpr (std::is_same_v<V, bool>) {
    value = !value;
  } else if constexpr (std::is_same_v<V, int32_t>) {
    value = -1000 - seed;
  } else if constexpr (std::is_same_v<V, int64_t>) {
    value = (int64_t{1} << 40) + seed;  // does not fit 32 bits
  } else if constexpr (std::is_floating_point_v<V>) {
    // Halves are exact in binary, so the comparison after the round trip does not depend on
    // rounding.
    value = 0.5 + seed;
  } else if constexpr (std::is_same_v<V, std::string>) {
    // Quotes, a newline, a backslash and non-ASCII letters make the writer escape and the reader
    // undo it.
    value = "v" + std::to_string(seed) + " \"تست\"\n\\";
  } else if constexpr (std::is_enum_v<V>) {
    // The number may have no enumerator; it still has to come back unchanged.
    value = static_cast<V>(3 + seed);
  } else if constexpr (IsVector<V>::value) {
    // Two elements with different seeds reveal a lost or swapped element: seed 5 gives them 6 and
    // 7.
    value.resize(2);
    FillValue(value[0], seed + 1);
    FillValue(value[1], seed + 2);
  } else {
    // Multiplying spreads the nested seeds out: a record that is the third field starts from 21,
    // so its own first field gets 22.
    Fill(value, seed * 7);
  }
}

// Gives the fields consecutive seeds in visiting order. From seed 0 the first field gets 1, so an
// int32_t there becomes -1001, and two int32_t fields of one record cannot hold the same value.
template <typename T>
void Fill(T& record, int seed) {
  int index = seed;
  ForEachField(record,
               [&](std::string_view, FieldKind, auto& value) { FillValue(value, ++index); });
}

// Builds the table row for T. The lambdas capture nothing, since T is all they need; the golden
// text is just stored for the tests to compare with.
template <typename T>
RecordCase Case(std::string_view golden) {
  return {RecordName<T>(),
          golden,
          [] { return ToJson(T{}); },
          [](std::string_view text) {
            const auto record = FromJson<T>(text);
            return record ? ToJson(*record) : std::string("<none>");
          },
          [] {
            T record;
            Fill(record, 0);
            const auto back = FromJson<T>(ToJson(record));
            // The last condition guards the check itself: if filling changed nothing, a default
            // record would pass the first two.
            return back && *back == record && !(record == T{});
          },
          [] {
            const T record{};
            std::string keys;
            ForEachField(record, [&](std::string_view key, FieldKind kind, const auto&) {
              // The space follows the last key too, so the expected texts must end in one.
              if (kind == FieldKind::Int64) keys += std::string(key) + " ";
            });
            return keys;
          }};
}

// The loops in the first four tests cover exactly these types, so a new record type needs a row
// and a golden text here to be checked by them.
std::vector<RecordCase> AllRecords() {
  using namespace golden;
  return {
      Case<ScriptData>(kScriptData),
      Case<Model_Users>(kModelUsers),
      Case<User_Data>(kUserData),
      Case<CallbackReturn>(kCallbackReturn),
      Case<Friend>(kFriend),
      Case<Model_Friend>(kModelFriend),
      Case<Model_Message>(kModelMessage),
      Case<Leader_Data>(kLeaderData),
      Case<Extradata_Leader>(kExtradataLeader),
      Case<Model_Leaderboard>(kModelLeaderboard),
      Case<User_Room>(kUserRoom),
      Case<Model_Room>(kModelRoom),
      Case<Match_Setting>(kMatchSetting),
      Case<Match_Pending>(kMatchPending),
      Case<Room_Data_need>(kRoomDataNeed),
      Case<Model_GameInfo>(kModelGameInfo),
      Case<Model_Stats>(kModelStats),
      Case<ServerClock>(kServerClock),
      Case<ServerSettings>(kServerSettings),
      Case<Model_Settings>(kModelSettings),
      Case<cardShuffle>(kCardShuffle),
      Case<initVals>(kInitVals),
      Case<Packet>(kPacket),
      Case<PacketRT>(kPacketRT),
      Case<ItemList<Model_Leaderboard>>(kItems),
  };
}

TEST(WireRecords, DefaultsWriteExactlyTheKeysOfTheTableInOrder) {
  for (const RecordCase& c : AllRecords()) {
    // Compares whole texts, so a moved key, an extra space or a changed default fails just like a
    // missing key.
    EXPECT_EQ(c.writeDefault(), c.golden) << c.name;
  }
}

TEST(WireRecords, EveryMissingKeyReadsAsItsDefault) {
  for (const RecordCase& c : AllRecords()) {
    // An empty object is readable, and writing the result must give the same text as a default
    // record.
    EXPECT_EQ(c.readAndWrite("{}"), c.golden) << c.name;
    EXPECT_EQ(c.readAndWrite(c.golden), c.golden) << c.name;
  }
}

TEST(WireRecords, EveryFieldSurvivesARoundTrip) {
  for (const RecordCase& c : AllRecords()) {
    EXPECT_TRUE(c.filledRoundTrip()) << c.name;
  }
}

TEST(WireRecords, OnlyTheMillisecondTimesAre64Bit) {
  // Keys stand in the order ForEachField visits them. A record type without an entry must have no
  // 64-bit field at all.
  const std::map<std::string_view, std::string> wide = {
      {"Model_Users", "lastSpin lastfreecoin "},
      {"ServerClock", "now lastspin "},
  };
  for (const RecordCase& c : AllRecords()) {
    const auto it = wide.find(c.name);
    EXPECT_EQ(c.wideKeys(), it == wide.end() ? "" : it->second) << c.name;
  }
  // A time past 2^32 ms (every time since 1970-02) reads; the same value in a 32-bit field
  // makes the record unreadable instead of wrapping.
  EXPECT_EQ(FromJson<Model_Users>(R"({"lastfreecoin":1766440554123})")->lastfreecoin,
            1766440554123);
  EXPECT_FALSE(FromJson<Model_Users>(R"({"freecoinCount":1766440554123})"));
}

// Concentrates on defaults that are not zero or false, such as 10, -1 and true, which a reader
// that merely cleared absent members would get wrong.
TEST(WireRecords, SingleMissingKeysTakeTheirOwnDefaults) {
  const auto leader = FromJson<Leader_Data>(R"({"userId":"u","type":1})");
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->returnCount, 10);
  EXPECT_EQ(leader->internalId, -1);

  const auto user = FromJson<Model_Users>(R"({"userId":"abc","blocked":1})");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->coincount, 10);
  EXPECT_EQ(user->internalId, -1);
  EXPECT_EQ(user->blocked, 1);

  const auto entry = FromJson<Friend>(R"({"userId":"x","isOnline":true})");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->pending);

  // Data holds JSON as an escaped string, so its inner quotes belong to the text and it is not
  // read as a nested object here.
  const auto rt = FromJson<PacketRT>(R"({"OpCodes":108,"Sender":1,"Data":"{\"1\":3}"})");
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->targetPeerId, -1);
  EXPECT_FALSE(rt->relible);
}

TEST(WireRecords, LeaderboardNameKeyIsLowerCase) {
  Model_Leaderboard entry;
  entry.displayname = "Ali";
  EXPECT_NE(ToJson(entry).find(R"("displayname":"Ali")"), std::string::npos);
  // Keys are case-sensitive: the spelling of the other records is not this record's key.
  const auto read = FromJson<Model_Leaderboard>(R"({"displayName":"Ali","score":4})");
  ASSERT_TRUE(read);
  // The misspelt key is skipped as unknown, so the name keeps its default while the score beside
  // it is still read.
  EXPECT_EQ(read->displayname, "");
  EXPECT_EQ(read->score, 4);
}

TEST(WireRecords, UnknownKeysAnyOrderAndNullAreTolerated) {
  const auto user = FromJson<Model_Users>(
      R"({"_id":{"$oid":"65"},"tokenId":"t","extra":[1,{"a":null}],"userId":"u1",)"
      R"("coincount":null,"lastSpin":1700000000123})");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "u1");
  EXPECT_EQ(user->tokenId, "t");
  // A null counts as a missing key: the result is the default 10, not 0.
  EXPECT_EQ(user->coincount, 10);
  EXPECT_EQ(user->lastSpin, 1700000000123);
}

// One unfit member costs the whole record: FromJson gives no value rather than a partly filled
// one. The number cases sit at the edges, since 2147483648 is one past the largest int32_t and
// 9223372036854775807 is the largest int64_t.
TEST(WireRecords, ValuesThatDoNotFitMakeTheRecordUnreadable) {
  struct Bad {
    std::string_view text;
    bool readable;
  };
  const Bad cases[] = {
      {R"({"coincount":"10"})", false},        // text for a number
      {R"({"coincount":2147483648})", false},  // past the 32-bit range
      {R"({"coincount":-2147483648})", true},  // the smallest 32-bit value
      {R"({"coincount":12.5})", false},        // a fraction
      {R"({"coincount":12.0})", true},         // a whole number written with a fraction
      {R"({"lastSpin":9223372036854775807})", true},
      {R"({"lastSpin":18446744073709551615})", false},
      {R"({"blocked":true})", false},
      {R"({"userId":5})", false},
      {R"({"userId":{}})", false},
      {R"([])", false},
      {R"("text")", false},
      {"", false},
      {R"({"userId":"a"} x)", false},  // trailing garbage: not one JSON value
  };
  for (const Bad& c : cases) {
    EXPECT_EQ(FromJson<Model_Users>(c.text).has_value(), c.readable) << c.text;
  }
  // The same strictness reaches into list elements and nested records: 1 is no bool, and a string
  // is no owner object.
  EXPECT_FALSE(FromJson<Model_Friend>(R"({"friends":[{"pending":1}]})"));
  EXPECT_FALSE(FromJson<Model_Room>(R"({"owner":"x"})"));
}

TEST(WireRecords, TextIsRawUtf8OnWriteAndEscapesAreReadToo) {
  ScriptData data;
  data.extraString = "تست \"quoted\" back\\slash\n\t\x01";
  EXPECT_EQ(ToJson(data), R"({"CanDuplicateDisplayname":false,"extrInt":0,"extraString":)"
                          R"("تست \"quoted\" back\\slash\n\t\u0001","avatar":0,"level":0})");

  const auto escaped =
      FromJson<ScriptData>(R"({"extraString":"\u062a\u0633\u062a \ud83d\ude00 \/ \u00e9"})");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->extraString, "تست 😀 / é");
  EXPECT_FALSE(FromJson<ScriptData>("{\"extraString\":\"\xff\xfe\"}"));  // not UTF-8
}

TEST(WireRecords, ListsAndNestedObjects) {
  Model_Room room;
  room.roomId = "R1";
  room.owner.displayName = "علی";
  User_Room second;
  second.displayName = "B";
  second.peerId = 1;
  // The list takes a copy of the owner, so the nested name is written twice, once under each key.
  room.users = {room.owner, second};
  room.readyPlayers = {0, 1};
  const std::string text = ToJson(room);
  EXPECT_NE(text.find(R"("readyPlayers":[0,1])"), std::string::npos);
  EXPECT_NE(text.find(R"("owner":{"displayName":"علی",)"), std::string::npos);
  EXPECT_EQ(FromJson<Model_Room>(text), room);

  // The outer braces are the ItemList, the next its list, the innermost the two elements. On the
  // wire the list sits in an object under Items.
  ItemList<cardShuffle> swaps{{{1, 2}, {51, 0}}};
  EXPECT_EQ(ToJson(swaps), R"({"Items":[{"num1":1,"num2":2},{"num1":51,"num2":0}]})");
}

// The numbers are the wire format: renumbering an enumerator changes what peers read, while
// renaming it does not.
TEST(WireRecords, EnumerationsTravelAsIntegers) {
  Model_Message message;
  message.messageType = messageType::ReferalPrize;
  EXPECT_NE(ToJson(message).find(R"("messageType":6)"), std::string::npos);
  const auto setting = FromJson<Match_Setting>(R"({"gametype":4})");
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->gametype, GameModel::LEAGUE4);
}

// The sign-in reply: the settings record inside ScriptData.extraString inside
// User_Data.scriptData inside the Packet, each layer written and read by itself.
TEST(WireRecords, PersianLeagueNamesSurviveTwoLevelsOfNesting) {
  Model_Settings settings;
  settings.leaguename5 = "لیگ طلایی";
  ScriptData script;
  // Every ToJson from here on escapes the quotes of the text inside it, so each layer must be
  // undone by exactly one read, from the outside in.
  script.extraString = ToJson(WithoutSecrets(settings));
  User_Data user;
  user.userId = "aB3dE5gH7jK";
  user.scriptData = ToJson(script);
  const Packet packet = MakePacket(OPCODES::Device_LoginSuscess, user);

  const Envelope envelope = ReadEnvelope(ToJson(packet));
  // Must hold before std::get below, which throws when the variant holds another alternative.
  ASSERT_TRUE(std::holds_alternative<Packet>(envelope));
  const auto userBack = ReadData<User_Data>(std::get<Packet>(envelope));
  ASSERT_TRUE(userBack);
  const auto scriptBack = FromJson<ScriptData>(userBack->scriptData);
  ASSERT_TRUE(scriptBack);
  const auto settingsBack = FromJson<Model_Settings>(scriptBack->extraString);
  ASSERT_TRUE(settingsBack);
  EXPECT_EQ(settingsBack->leaguename5, "لیگ طلایی");
  // This name was never set above, so it shows that a non-ASCII default survives the nesting as
  // well.
  EXPECT_EQ(settingsBack->leaguename6, "تست2");
  // Whole-record equality works despite WithoutSecrets because the secret members were left at
  // their defaults.
  EXPECT_EQ(*settingsBack, settings);
}

// The three secret members come back empty, while privacy shows that an ordinary member is kept.
TEST(WireRecords, ClientCopyOfTheSettingsHasNoSecrets) {
  Model_Settings settings;
  settings.SERVER_KEY_TOKEN = "key";
  settings.SENDER_ID = "sender";
  settings.adminPass = "$MYHASH$V1$10000$abc";
  settings.privacy = "p";
  const Model_Settings copy = WithoutSecrets(settings);
  EXPECT_EQ(copy.SERVER_KEY_TOKEN, "");
  EXPECT_EQ(copy.SENDER_ID, "");
  EXPECT_EQ(copy.adminPass, "");
  EXPECT_EQ(copy.privacy, "p");
}

TEST(WireRecords, VisitorReportsKindsForTheStores) {
  Model_Users user;
  std::string kinds;
  ForEachField(user, [&](std::string_view key, FieldKind kind, auto&) {
    // Selects four keys but not their order: the text below follows the visiting order of the
    // record.
    if (key == "internalId" || key == "lastSpin" || key == "scriptData" || key == "userId") {
      kinds += std::string(key) + ":" + std::to_string(static_cast<int>(kind)) + " ";
    }
  });
  // Pins the numeric values of FieldKind. Both userId and scriptData hold text, yet their kinds
  // are 4 and 5, so the kind says more than the member's C++ type.
  EXPECT_EQ(kinds, "userId:4 internalId:0 scriptData:5 lastSpin:1 ");
  Model_Room room;
  std::vector<FieldKind> roomKinds;
  ForEachField(room, [&](std::string_view, FieldKind kind, auto&) { roomKinds.push_back(kind); });
  // One entry per member in visiting order; the nested owner is reported once as Record, and its
  // own fields are not visited.
  EXPECT_EQ(roomKinds, (std::vector<FieldKind>{FieldKind::String, FieldKind::Record,
                                               FieldKind::Int32, FieldKind::Int32, FieldKind::Bool,
                                               FieldKind::List, FieldKind::List}));
}

}  // namespace
}  // namespace hokm::protocol
