// Random and damaged texts fed to the readers: nothing may crash, hang or leak (CI runs this
// under AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocol/records.h"

namespace hokm::protocol {
namespace {

// Builds the reply from the inside out, because each ToJson call captures the record as it is at
// that moment. The settings end up four texts deep: a quote there takes 2 bytes in the script, 4
// in the user and 8 in the packet, which gives cuts and edits many places to split an escape.
std::string FullSignInReply() {
  Model_Settings settings;
  ScriptData script;
  script.extraString = ToJson(settings);
  User_Data user;
  user.userId = "aB3dE5gH7jK";
  user.displayName = "بازیکن";
  user.scriptData = ToJson(script);
  return ToJson(MakePacket(OPCODES::Device_LoginSuscess, user));
}

// Reads `text` the way a receiver does: the envelope, then every layer it can find.
void ReadAllLayers(std::string_view text) {
  // A dropped envelope matches neither branch, so nothing further is read.
  const Envelope envelope = ReadEnvelope(text);
  if (const auto* packet = std::get_if<Packet>(&envelope)) {
    if (const auto user = ReadData<User_Data>(*packet)) {
      if (const auto script = FromJson<ScriptData>(user->scriptData)) {
        FromJson<Model_Settings>(script->extraString);
      }
    }
    // Data is also tried as other record types, whatever the code says. A mismatch must simply
    // give no record, so the results are ignored.
    FromJson<Model_Room>(packet->Data);
    FromJson<ItemList<Model_Leaderboard>>(packet->Data);
  } else if (const auto* rt = std::get_if<PacketRT>(&envelope)) {
    if (const auto values = FromJson<initVals>(rt->Data)) {
      FromJson<ItemList<cardShuffle>>(values->shuffle);
    }
  }
}

TEST(WireFuzz, EveryTruncationOfARealReplyIsDroppedOrRead) {
  const std::string full = FullSignInReply();
  // Stops one byte short of the full text. The brace that closes the envelope is the last byte, so
  // no prefix is a complete object and each must be dropped.
  for (size_t length = 0; length < full.size(); ++length) {
    const std::string_view prefix(full.data(), length);
    EXPECT_EQ(ReadEnvelope(prefix).index(), 0u) << length;
    ReadAllLayers(prefix);
  }
  // Shows that the drops above came from the cut and not from a text that was unreadable anyway.
  EXPECT_EQ(ReadEnvelope(full).index(), 1u);
}

// Adds what the other seeds lack: a nested record, a list of records and a list of numbers.
std::string RoomNotice() {
  Model_Room room;
  room.users.resize(2);
  room.readyPlayers = {0, 1};
  return ToJson(MakePacket(OPCODES::Match_Find, room));
}

TEST(WireFuzz, RandomMutationsAndRandomBytes) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(20240611);
  const std::string seeds[] = {
      FullSignInReply(),
      ToJson(PacketRT{
          OPCODE::INIT_VALS, 0, -1,
          ToJson(initVals{ToJson(ItemList<cardShuffle>{{{1, 2}, {3, 4}}}), 2, "a", "b", 1, 2}),
          "room", true}),
      RoomNotice(),
  };
  // Mostly characters that mean something to a JSON reader, so edits often stay close to valid
  // text. \xd8\xaa is one two-byte letter whose halves may land apart, and \xff never occurs in
  // UTF-8.
  const std::string alphabet = "{}[]\",:\\u0123456789.eE+-truefalsn OpCode\xd8\xaa\xff";
  for (int round = 0; round < 6000; ++round) {
    std::string text = seeds[round % std::size(seeds)];
    const int edits = 1 + static_cast<int>(random() % 8);
    // Erasing or cutting can empty the text, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // erase clamps a count that runs past the end, so any position is valid.
          text.erase(at, 1 + random() % 16);
          break;
        case 2:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        case 3:
          text.resize(at);
          break;
      }
    }
    ReadAllLayers(text);
  }
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 200, '\0');
    for (char& c : text) c = static_cast<char>(random());
    ReadAllLayers(text);
  }
}

TEST(WireFuzz, DeepNestingIsRefusedNotOverflowed) {
  // A reader that recursed once per bracket without a limit would exhaust the stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(ReadEnvelope(deep).index(), 0u);
  // The nesting sits under a key that Packet does not have, so the path that skips unknown values
  // is exercised as well. Returning at all is the requirement; no result is asserted.
  const std::string deepObject =
      R"({"OpCode":1,"x":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  ReadAllLayers(deepObject);
}

}  // namespace
}  // namespace hokm::protocol
