/*
 * Checks how a received text becomes a typed message and how a reply is built to fit one message.
 * ReadEnvelope turns the text into a variant: dropped, Packet or PacketRT. Data inside it is still
 * text, which ReadData or ReadDecimal parses in a second step that can fail on its own. ListReply
 * goes the other way and cuts a list so that the finished envelope stays within the link's
 * capacity.
 */
#include <gtest/gtest.h>

#include "protocol/list_reply.h"
#include "protocol/records.h"
#include "protocol/transport.h"

namespace hokm::protocol {
namespace {

TEST(WireEnvelope, TellsThePacketByTheExactOpCodeKey) {
  struct Case {
    std::string_view text;
    // Compared with the index of the Envelope variant, so reordering its alternatives breaks these
    // numbers.
    int kind;  // 0 dropped, 1 Packet, 2 PacketRT
  };
  // An object without the exact key "OpCode" is read as a PacketRT, even when it is empty, because
  // absent keys keep their defaults. Once "OpCode" is there the text is committed to being a
  // Packet: a code of the wrong type drops it and does not fall back to PacketRT. Text after the
  // closing brace also drops the whole message.
  const Case cases[] = {
      {R"({"OpCode":8,"Sender":3,"Data":""})", 1},
      // "OpCodes" begins with the letters of "OpCode" but is the in-game key.
      {R"({"OpCodes":108,"Sender":1,"targetPeerId":-1,"Data":"{\"1\":4}","roomId":"R",)"
       R"("relible":false})",
       2},
      {R"({"Data":"x","OpCode":1})", 1},  // the key may come anywhere
      {R"({"opcode":1})", 2},             // keys are case-sensitive
      {R"({})", 2},
      {R"({"OpCode":"8"})", 0},  // a Packet whose code is not a number
      {R"({"OpCodes":1.5})", 0},
      {R"([{"OpCode":1}])", 0},
      {R"("OpCode")", 0},
      {R"(17)", 0},
      {R"(null)", 0},
      {"", 0},
      {R"({"OpCode":1)", 0},
      {R"({"OpCode":1}{"OpCode":2})", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(ReadEnvelope(c.text).index()), c.kind) << c.text;
  }
}

TEST(WireEnvelope, PacketRTReadsEveryKeyAndItsDefaults) {
  // Each value differs from its default, for example targetPeerId 0 against -1 and relible true
  // against false, so a key that was skipped would show.
  const Envelope full = ReadEnvelope(
      R"({"OpCodes":20,"Sender":1,"targetPeerId":0,"Data":"d","roomId":"R","relible":true})");
  ASSERT_TRUE(std::holds_alternative<PacketRT>(full));
  EXPECT_EQ(std::get<PacketRT>(full), (PacketRT{OPCODE::INIT_VALS, 1, 0, "d", "R", true}));

  const Envelope sparse = ReadEnvelope(R"({"OpCodes":110,"Sender":0})");
  ASSERT_TRUE(std::holds_alternative<PacketRT>(sparse));
  EXPECT_EQ(std::get<PacketRT>(sparse).targetPeerId, -1);  // to every other player
  EXPECT_EQ(std::get<PacketRT>(sparse).roomId, "");
}

TEST(WireEnvelope, KeepAliveAnswerIsTheEmptyPacket) {
  EXPECT_EQ(ToJson(MakePacket(OPCODES::None)), R"({"OpCode":0,"Sender":0,"Data":""})");
}

TEST(WireEnvelope, UnreadableDataIsNoRecordNotACrash) {
  // One field of the wrong type, as in "ten" for a number, rejects the whole record and not just
  // that field. An array around the record and a missing closing brace are rejected too.
  const Packet cases[] = {
      {OPCODES::Device_Login, 0, ""},  // no record
      {OPCODES::Device_Login, 0, "not json"},
      {OPCODES::Device_Login, 0, R"({"coincount":"ten"})"},
      {OPCODES::Device_Login, 0, R"([{"userId":"x"}])"},
      {OPCODES::Device_Login, 0, R"({"userId":"x")"},
  };
  for (const Packet& packet : cases) {
    EXPECT_FALSE(ReadData<Model_Users>(packet)) << packet.Data;
  }
  const Packet good{OPCODES::Device_Login, 0, R"({"deviceId":"dev-1"})"};
  ASSERT_TRUE(ReadData<Model_Users>(good));
  EXPECT_EQ(ReadData<Model_Users>(good)->deviceId, "dev-1");
}

TEST(WireEnvelope, DecimalPayloads) {
  // The text must be a whole int32_t and nothing else: a trailing space or a fraction fails, and
  // 2147483648 is one past the largest value.
  const std::pair<std::string_view, std::optional<int32_t>> cases[] = {
      {"2", 2},
      {"0", 0},
      {"-1", -1},
      {"", std::nullopt},
      {"1 ", std::nullopt},
      {"x1", std::nullopt},
      {"2147483648", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const auto& [data, value] : cases) {
    EXPECT_EQ(ReadDecimal(MakePacket(OPCODES::Device_LoginErr, std::string(data))), value) << data;
  }
}

TEST(WireEnvelope, ARealSignInRequestAsAnotherPeerWouldWriteIt) {
  // Written the way a peer with a different writer may produce it: other key order, escapes,
  // spaces.
  const std::string_view text =
      "{ \"Data\" : \"{\\\"deviceId\\\":\\\"d-42\\\",\\\"displayName\\\":"
      "\\\"\\u0639\\u0644\\u06cc\\\",\\\"coincount\\\":10}\", \"Sender\": 7, \"OpCode\": 8 }";
  const Envelope envelope = ReadEnvelope(text);
  ASSERT_TRUE(std::holds_alternative<Packet>(envelope));
  const Packet& packet = std::get<Packet>(envelope);
  EXPECT_EQ(packet.OpCode, OPCODES::Device_Login);
  EXPECT_EQ(packet.Sender, 7);
  const auto user = ReadData<Model_Users>(packet);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->deviceId, "d-42");
  EXPECT_EQ(user->displayName, "علی");
  // The sender left this key out, so the member keeps its default.
  EXPECT_EQ(user->internalId, -1);
}

TEST(WireListReply, KeepsTheLeadingItemsThatFitTheReceiver) {
  std::vector<Model_Leaderboard> board;
  for (int i = 0; i < 400; ++i) {
    // The quotes in the last field make size hard to predict: one quote becomes 2 bytes in the
    // list text and 4 in the packet, where that text is escaped again. Only the length of the
    // final text tells whether a row fits.
    board.push_back({i + 1, "بازیکن " + std::to_string(i), "id" + std::to_string(i), 1000 - i,
                     R"({"avatar":3})"});
  }
  constexpr size_t kCap = transport::SendCapacity(transport::Link::ServerToClient);
  size_t kept = 0;
  const Packet packet = ListReply(OPCODES::Get_Leader_callback, board, kCap, &kept);
  const std::string text = ToJson(packet);
  EXPECT_LE(text.size(), kCap);
  // Both bounds are needed below: front() and back() require at least one item, and building a
  // list of kept + 1 requires one left over.
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, board.size());

  const auto list = ReadData<ItemList<Model_Leaderboard>>(packet);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Items.size(), kept);
  EXPECT_EQ(list->Items.front(), board.front());
  EXPECT_EQ(list->Items.back(), board[kept - 1]);

  // One more item would not have fitted.
  std::vector<Model_Leaderboard> more(board.begin(), board.begin() + kept + 1);
  // Together with the earlier upper bound this shows that kept is the largest count that fits, not
  // merely one that does.
  EXPECT_GT(
      ToJson(MakePacket(OPCODES::Get_Leader_callback, ItemList<Model_Leaderboard>{more})).size(),
      kCap);
  // A short list is sent whole.
  std::vector<Model_Leaderboard> few(board.begin(), board.begin() + 3);
  // Only the count matters here; kept is overwritten with the new result.
  ListReply(OPCODES::Get_Leader_callback, few, kCap, &kept);
  EXPECT_EQ(kept, 3u);
}

}  // namespace
}  // namespace hokm::protocol
