// Matchmaking, rooms and the in-game relay as clients see them over ENet. Waiting times run on
// the server's scheduler, advanced by the test instead of waited for.
#include "server/tests/server_fixture.h"

namespace hokm::server::testing {
namespace {

using protocol::CallbackReturn;
using protocol::Match_Setting;
using protocol::Model_Room;
using protocol::OPCODE;
using protocol::OPCODES;
using protocol::PacketRT;
using protocol::User_Room;

// Players sign in over real connections and search for a match, and each test checks what the
// clients receive and what the server holds, read through matching() and rooms(). A search either
// opens a room or fills one that waits; the room id from the Match_Find packet then goes into each
// in-game packet. Peer ids follow the order of joining: the opener is 0 and the player who joins
// is 1. A test that expects no packet calls SyncAll first, since an earlier look could pass merely
// because the packet was still on its way.
struct Player {
  TestClient* client = nullptr;
  // The id the server gave at sign-in, not the device id that was sent.
  std::string userId;
  std::string name;
};

// A search is answered by a CallbackReturn whose Error text holds the Match_Setting as JSON; both
// are kept so that a test can check either.
struct SearchReply {
  CallbackReturn reply;
  Match_Setting setting;
};

class MatchTest : public ServerTest {
 protected:
  // A skip raised in the base SetUp only returns from that function, so it has to be asked about
  // here before a server is started.
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    StartServer();
  }

  // A connected, signed-in player whose stored ScriptData gives avatar and level.
  Player SignIn(const std::string& name, int32_t avatar = 0, int32_t level = 0) {
    TestClient& client = Connect();
    protocol::Model_Users request;
    request.deviceId = "device-" + name;
    request.displayName = name;
    client.Send(OPCODES::Device_Login, request);
    auto reply = Await(client, OPCODES::Device_LoginSuscess);
    EXPECT_TRUE(reply.has_value());
    // A missing reply is already recorded as a failure above; the empty record avoids reading an
    // optional that holds nothing.
    const auto user = reply ? Decode<protocol::User_Data>(*reply) : protocol::User_Data{};
    protocol::ScriptData script;
    script.avatar = avatar;
    script.level = level;
    // ReplaceFirst puts a whole document in place, so the stored account is read and changed; a
    // record built from scratch would lose its other fields.
    auto stored = StoredAccount(user.userId);
    stored.scriptData = protocol::ToJson(script);
    stored.displayName = name;
    EXPECT_TRUE(server_->db()
                    .ReplaceFirst("UserAccounts", store::Filter::Eq("userId", user.userId),
                                  ToDocument(stored))
                    .ok());
    return {&client, user.userId, name};
  }

  // The options of a request travel as JSON inside scriptData: extrInt carries a number, such as
  // the kind of match, and extraString an id, such as the opponent or the search to cancel.
  protocol::User_Data Arguments(const Player& player, int32_t extrInt, std::string extraString) {
    protocol::ScriptData script;
    script.extrInt = extrInt;
    script.extraString = std::move(extraString);
    protocol::User_Data record;
    record.userId = player.userId;
    record.scriptData = protocol::ToJson(script);
    return record;
  }

  // Returns only once the server has answered, so the order of the Search calls in a test decides
  // who opens a room and who joins it.
  SearchReply Search(const Player& player, int32_t kind, std::string opponent = {}) {
    player.client->Send(OPCODES::Match_Making, Arguments(player, kind, std::move(opponent)));
    auto got = Await(*player.client, OPCODES::Match_Making_callback);
    EXPECT_TRUE(got.has_value());
    SearchReply result;
    if (!got) return result;
    result.reply = Decode<CallbackReturn>(*got);
    // Error carries the setting on success too. Text that does not parse gives a default setting,
    // which the tests then see as an empty matchId.
    result.setting =
        protocol::FromJson<Match_Setting>(result.reply.Error).value_or(Match_Setting{});
    return result;
  }

  // On a missing packet the room comes back empty, so a caller must assert the number of users
  // before it indexes them.
  Model_Room AwaitRoom(const Player& player) {
    auto got = Await(*player.client, OPCODES::Match_Find);
    EXPECT_TRUE(got.has_value()) << player.name << " got no room";
    return got ? Decode<Model_Room>(*got) : Model_Room{};
  }

  // Two players in a full room; returns its id.
  std::string Paired(const Player& first, const Player& second) {
    // Both ask for kind 1, so the first opens the room as peer 0 and the second fills it as peer
    // 1. The in-game tests rely on these numbers.
    Search(first, 1);
    Search(second, 1);
    const Model_Room room = AwaitRoom(first);
    AwaitRoom(second);
    return room.roomId;
  }

  // `sender` is only what the client claims; the server puts in the real peer id. The default
  // target of -1 names no single peer, so the packet goes to the others in the room.
  PacketRT InGame(const std::string& roomId, OPCODE code, int32_t sender, int32_t target = -1) {
    PacketRT packet;
    packet.OpCodes = code;
    packet.Sender = sender;
    packet.targetPeerId = target;
    packet.roomId = roomId;
    packet.Data = "card";
    return packet;
  }

  // Takes the first packet with this code and leaves the rest in order, so a test may wait for
  // codes in any order. The result is empty if none came before pumping ended.
  std::optional<PacketRT> AwaitRT(const Player& player, OPCODE code) {
    std::optional<PacketRT> found;
    PumpUntil([&] {
      auto& got = player.client->relayed();
      for (auto it = got.begin(); it != got.end(); ++it) {
        if (it->packet.OpCodes != code) continue;
        EXPECT_TRUE(it->reliable);
        found = it->packet;
        // Without the removal, a second wait for the same code would find the old packet again.
        // The iterator is invalid from here on, hence the immediate return.
        got.erase(it);
        return true;
      }
      return false;
    });
    return found;
  }

  // Everything sent before is handled and delivered once both keep-alives are answered.
  void SyncAll(std::initializer_list<Player> players) {
    for (const Player& player : players) Sync(*player.client);
  }

  MatchMakingNew& matching() { return server_->match().matchMaking(); }
  ServerRoomMngr& rooms() { return server_->match().rooms(); }
};

TEST_P(MatchTest, TwoLeagueSearchesShareARoomAndBothAreToldItIsFull) {
  Player first = SignIn("first", /*avatar=*/3, /*level=*/7);
  Player second = SignIn("second", 5, 2);
  SearchReply opened = Search(first, 3);
  EXPECT_TRUE(opened.reply.Sucsess);
  EXPECT_EQ(opened.setting.gametype, protocol::GameModel::LEAGUE3);
  EXPECT_EQ(opened.setting.timePriod, 60);
  // The id is the 11 letters of "matchmaking" and 11 more characters, 22 in all.
  ASSERT_EQ(opened.setting.matchId.size(), std::string("matchmaking").size() + 11);
  EXPECT_EQ(opened.setting.matchId.rfind("matchmaking", 0), 0u);
  SearchReply joined = Search(second, 3);
  EXPECT_TRUE(joined.reply.Sucsess);
  // The same matchId shows that the second search joined the first one and opened none of its own.
  EXPECT_EQ(joined.setting.matchId, opened.setting.matchId);

  for (const Player& player : {first, second}) {
    const Model_Room room = AwaitRoom(player);
    ASSERT_EQ(room.users.size(), 2u);
    EXPECT_EQ(room.roomId.size(), 11u);
    EXPECT_EQ(room.owner.userId, first.userId);
    EXPECT_EQ(room.users[0].userId, first.userId);
    EXPECT_EQ(room.users[0].peerId, 0);
    EXPECT_EQ(room.users[0].avatar, 3);
    EXPECT_EQ(room.users[0].level, 7);
    EXPECT_EQ(room.users[1].userId, second.userId);
    EXPECT_EQ(room.users[1].displayName, "second");
    EXPECT_EQ(room.users[1].peerId, 1);
    EXPECT_EQ(room.users[1].conId, second.client->connectionId());
    EXPECT_EQ(room.users[1].roomId, room.roomId);
  }
  EXPECT_TRUE(matching().pending().empty());
  // Different kinds never meet.
  Player third = SignIn("third");
  Player fourth = SignIn("fourth");
  Search(third, 1);
  Search(fourth, 2);
  SyncAll({third, fourth});
  EXPECT_FALSE(third.client->Take(OPCODES::Match_Find));
  EXPECT_EQ(matching().pending().size(), 2u);
}

TEST_P(MatchTest, ALoneSearchEndsAfterItsWaitingTimeAndItsRoomGoes) {
  Player alone = SignIn("alone");
  Search(alone, 1);
  ASSERT_EQ(rooms().rooms().size(), 1u);
  // The two steps lie on either side of the 60 of timePriod: at 59 the search still waits, at 59 +
  // 2 = 61 it is over.
  server_->scheduler().Advance(59);
  SyncAll({alone});
  EXPECT_FALSE(alone.client->Take(OPCODES::Match_Not_Find));
  server_->scheduler().Advance(2);
  auto notice = Await(*alone.client, OPCODES::Match_Not_Find);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->packet.Data, "");
  EXPECT_TRUE(notice->reliable);
  EXPECT_TRUE(rooms().rooms().empty());
  EXPECT_TRUE(matching().pending().empty());
}

// Asking again while the first search waits takes the player out of its own room; a new search
// opens only once the first one's time is over.
TEST_P(MatchTest, SearchingAgainWhileWaitingEmptiesTheOwnRoomUntilItsTimeIsOver) {
  Player player = SignIn("player");
  Player other = SignIn("other");
  Search(player, 2);
  // The refusal shows only in Sucsess and the empty matchId; errorCode stays 0.
  SearchReply again = Search(player, 2);
  EXPECT_FALSE(again.reply.Sucsess);
  EXPECT_EQ(again.reply.errorCode, 0);
  EXPECT_EQ(again.setting.matchId, "");
  ASSERT_EQ(rooms().rooms().size(), 1u);
  EXPECT_TRUE(rooms().rooms().front().users.empty());
  // Nobody joins the emptied room: the other player opens a search of its own.
  EXPECT_TRUE(Search(other, 2).reply.Sucsess);
  // The emptied search still counts as pending, next to the one the other player just opened.
  EXPECT_EQ(matching().pending().size(), 2u);
  // A different kind is refused as well while the first search has not run out.
  EXPECT_FALSE(Search(player, 3).reply.Sucsess);

  server_->scheduler().Advance(61);
  auto otherNotice = Await(*other.client, OPCODES::Match_Not_Find);
  EXPECT_TRUE(otherNotice);
  SyncAll({player});
  EXPECT_FALSE(player.client->Take(OPCODES::Match_Not_Find));  // its room was empty
  EXPECT_TRUE(matching().pending().empty());
  EXPECT_TRUE(Search(player, 2).reply.Sucsess);
}

TEST_P(MatchTest, AWaitingPlayerJoinsAnotherSearchAndItsOwnLaterTimesOut) {
  Player waiting = SignIn("waiting");
  Player host = SignIn("host");
  Search(waiting, 1);
  Search(host, 2);
  // Unlike a repeated search with nobody to meet, this one finds the host's open room and
  // succeeds, although the player's own kind 1 search is still pending.
  SearchReply joined = Search(waiting, 2);
  EXPECT_TRUE(joined.reply.Sucsess);
  const Model_Room room = AwaitRoom(host);
  EXPECT_EQ(room.users.size(), 2u);
  AwaitRoom(waiting);
  server_->scheduler().Advance(61);
  // The notice belongs to the abandoned kind 1 search. The room shared with the host was filled,
  // so it outlives the same 61 and the host hears nothing.
  EXPECT_TRUE(Await(*waiting.client, OPCODES::Match_Not_Find));
  SyncAll({host});
  EXPECT_FALSE(host.client->Take(OPCODES::Match_Not_Find));
  EXPECT_NE(rooms().getRoomById(room.roomId), nullptr);
}

TEST_P(MatchTest, AFriendIsInvitedLiveAndOnlyTheNamedFriendTakesThePlace) {
  Player inviter = SignIn("inviter", /*avatar=*/4);
  Player invited = SignIn("invited");
  Player stranger = SignIn("stranger");
  inviter.client->Send(OPCODES::Friend_Match_Request, Arguments(inviter, 0, invited.userId));
  auto message = Await(*invited.client, OPCODES::Message);
  ASSERT_TRUE(message);
  auto invitation = Decode<protocol::Model_Message>(*message);
  EXPECT_EQ(invitation.messageType, protocol::messageType::FriendMatch);
  // The delivered message carries the inviter's id in userId, not the addressee's, and the
  // inviter's display name in extraString.
  EXPECT_EQ(invitation.userId, inviter.userId);
  EXPECT_EQ(invitation.extraString, "inviter");
  EXPECT_FALSE(invitation.sendAsNotify);
  SyncAll({inviter});
  EXPECT_FALSE(inviter.client->Take(OPCODES::Message));

  SearchReply opened = Search(inviter, 0, invited.userId);
  EXPECT_EQ(opened.setting.opponentId, invited.userId);
  EXPECT_EQ(opened.setting.gametype, protocol::GameModel::PVP);
  // A free search and a search of the friend that names somebody else keep out of it.
  Search(stranger, 0);
  Player other = SignIn("other");
  Search(other, 0, inviter.userId + "x");
  // The two searches name each other, and that is what lets this one in after the two before it
  // were kept out.
  Search(invited, 0, inviter.userId);
  const Model_Room room = AwaitRoom(inviter);
  ASSERT_EQ(room.users.size(), 2u);
  EXPECT_EQ(room.users[1].userId, invited.userId);
  AwaitRoom(invited);
  SyncAll({stranger});
  EXPECT_FALSE(stranger.client->Take(OPCODES::Match_Find));
}

TEST_P(MatchTest, AFriendNamedByASearchIsNotTakenByTheFriendsFreeSearch) {
  Player inviter = SignIn("inviter");
  Player invited = SignIn("invited");
  Search(inviter, 0, invited.userId);
  Search(invited, 0);
  SyncAll({inviter, invited});
  EXPECT_FALSE(inviter.client->Take(OPCODES::Match_Find));
  // Naming from one side is not enough: the free search opens a room of its own, which makes two
  // pending.
  EXPECT_EQ(matching().pending().size(), 2u);
}

TEST_P(MatchTest, BothReadyStartTheGameAndEveryLaterReadyStartsItAgain) {
  Player first = SignIn("first");
  Player second = SignIn("second");
  const std::string roomId = Paired(first, second);
  first.client->SendRT(InGame(roomId, OPCODE::I_AM_READY, 0));
  SyncAll({first, second});
  EXPECT_TRUE(first.client->relayed().empty());
  EXPECT_TRUE(second.client->relayed().empty());
  second.client->SendRT(InGame(roomId, OPCODE::I_AM_READY, 1));
  for (const Player& player : {first, second}) {
    auto start = AwaitRT(player, OPCODE::STARTGAME);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->relible);
    // The start carries the peer id of the player whose ready completed the pair.
    EXPECT_EQ(start->Sender, 1);
  }
  first.client->SendRT(InGame(roomId, OPCODE::I_AM_READY, 0));
  EXPECT_TRUE(AwaitRT(first, OPCODE::STARTGAME));
  EXPECT_TRUE(AwaitRT(second, OPCODE::STARTGAME));
  // Peer 0 reported ready twice but is listed once, so the repeated ready started the game without
  // the second player having to report again.
  EXPECT_EQ(rooms().getRoomById(roomId)->readyPlayers, (std::vector<int32_t>{0, 1}));
}

TEST_P(MatchTest, TheRelayReachesTheOthersOrTheTargetAndSpeaksForTheRealSender) {
  Player first = SignIn("first");
  Player second = SignIn("second");
  const std::string roomId = Paired(first, second);
  first.client->SendRT(InGame(roomId, OPCODE::ME, 0));
  auto relayed = AwaitRT(second, OPCODE::ME);
  ASSERT_TRUE(relayed);
  EXPECT_TRUE(relayed->relible);
  EXPECT_EQ(relayed->Data, "card");
  EXPECT_EQ(relayed->Sender, 0);
  second.client->SendRT(InGame(roomId, OPCODE::HOKM, 1, /*target=*/0));
  EXPECT_TRUE(AwaitRT(first, OPCODE::HOKM));
  // Claiming another player's peer id does not make the message that player's.
  first.client->SendRT(InGame(roomId, OPCODE::AI, /*sender=*/1));
  auto claimed = AwaitRT(second, OPCODE::AI);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->Sender, 0);
  // A target nobody has is dropped.
  first.client->SendRT(InGame(roomId, OPCODE::RESHUFFLE, 0, /*target=*/5));
  SyncAll({first, second});
  // AwaitRT has removed the expected packets, so the empty lists also prove that no sender got its
  // own message back.
  EXPECT_TRUE(first.client->relayed().empty());
  EXPECT_TRUE(second.client->relayed().empty());
}

TEST_P(MatchTest, MessagesForUnknownRoomsOrFromOutsidersAreDropped) {
  Player first = SignIn("first");
  Player second = SignIn("second");
  Player outsider = SignIn("outsider");
  const std::string roomId = Paired(first, second);
  // The room id and peer id are both real, but the outsider is not in that room, so membership
  // must be judged by the connection.
  outsider.client->SendRT(InGame(roomId, OPCODE::ME, 0));
  outsider.client->SendRT(InGame(roomId, OPCODE::I_AM_READY, 0));
  // This id has 11 characters like a real one, so it fails because no such room exists and not
  // because of its length.
  first.client->SendRT(InGame("nosuchroomx", OPCODE::ME, 0));
  SyncAll({outsider, first, second});
  EXPECT_TRUE(first.client->relayed().empty());
  EXPECT_TRUE(second.client->relayed().empty());
  EXPECT_TRUE(rooms().getRoomById(roomId)->readyPlayers.empty());
}

TEST_P(MatchTest, ADepartureIsToldToTheOthersAndTheLastOneOutClosesTheRoom) {
  Player first = SignIn("first");
  Player second = SignIn("second");
  const std::string roomId = Paired(first, second);
  second.client->Disconnect();
  auto notice = Await(*first.client, OPCODES::Disconnect_From_Room);
  ASSERT_TRUE(notice);
  const auto departed = Decode<User_Room>(*notice);
  EXPECT_EQ(departed.displayName, "second");
  EXPECT_EQ(departed.peerId, 1);
  EXPECT_EQ(departed.userId, second.userId);
  // The departed player's record keeps `connected` true, while conId and roomId are already
  // cleared; clients should tell who left by userId or peerId.
  EXPECT_TRUE(departed.connected);
  EXPECT_EQ(departed.conId, 0);
  EXPECT_EQ(departed.roomId, "");
  ASSERT_NE(rooms().getRoomById(roomId), nullptr);
  EXPECT_EQ(rooms().getRoomById(roomId)->users.size(), 1u);

  // The last player leaves by request instead of dropping the connection. The room closes all the
  // same, and the one who leaves gets no notice about itself.
  first.client->SendText(OPCODES::Remove_RT_Session, "");
  SyncAll({first});
  EXPECT_EQ(rooms().getRoomById(roomId), nullptr);
  EXPECT_FALSE(first.client->Take(OPCODES::Disconnect_From_Room));
}

TEST_P(MatchTest, ACancelledSearchClosesItsRoomAndNobodyJoinsIt) {
  Player first = SignIn("first");
  Player second = SignIn("second");
  SearchReply opened = Search(first, 4);
  // The search to cancel is named by the matchId from its own reply.
  first.client->Send(OPCODES::Cancel_MatchMaking, Arguments(first, 0, opened.setting.matchId));
  SyncAll({first});
  EXPECT_TRUE(rooms().rooms().empty());
  EXPECT_TRUE(matching().pending().empty());
  // Had the cancelled search stayed open, this one of the same kind would have joined it and
  // brought a Match_Find.
  EXPECT_TRUE(Search(second, 4).reply.Sucsess);
  SyncAll({second});
  EXPECT_FALSE(second.client->Take(OPCODES::Match_Find));
}

INSTANTIATE_TEST_SUITE_P(Embedded, MatchTest, ::testing::Values(Backend::kSqlite), BackendName);

}  // namespace
}  // namespace hokm::server::testing
