/*
 * Holds expected JSON texts, one object per constant, in compact form without spaces between
 * tokens. Adjacent raw literals join into a single text, so the line breaks and indentation in
 * this code are not part of it. A field added, renamed, moved or given another default in a record
 * has to be carried over here by hand. Nested records are spelled out in full, so one change may
 * touch several constants.
 */
#pragma once
// Texts written by hand from the record tables (not produced by our writer): the defaults of
// every record, keys in declared order.
#include <string_view>

namespace hokm::protocol::golden {

// Keys are member names letter for letter, so "extrInt" is the spelling that peers must use.
inline constexpr std::string_view kScriptData =
    R"({"CanDuplicateDisplayname":false,"extrInt":0,"extraString":"","avatar":0,"level":0})";
// Not all defaults are zero: internalId starts at -1 and coincount at 10, whereas coincount in
// kUserData starts at 0.
inline constexpr std::string_view kModelUsers =
    R"({"userId":"","internalId":-1,"deviceId":"","userName":"","password":"",)"
    R"("displayName":"","scriptData":"","lastLoginDate":"","blocked":0,"coincount":10,)"
    R"("avatar":0,"avatars":"","cards":"","lastSpin":0,"cardsfront":"","cardfront":0,"card":0,)"
    R"("refferalCode":"","freecoinCount":0,"lastfreecoin":0,"tokenId":""})";
// Shares many keys with kModelUsers but has no deviceId, password or tokenId. scriptData is a text
// field, so its default is an empty string and not an empty object.
inline constexpr std::string_view kUserData =
    R"({"userId":"","internalId":-1,"userName":"","displayName":"","scriptData":"",)"
    R"("lastLoginDate":"","newUser":false,"isOnline":false,"blocked":0,"coincount":0,)"
    R"("avatar":0,"avatars":"","cards":"","cardsfront":"","cardfront":0,"refferalCode":"",)"
    R"("card":0,"messageCount":0})";
inline constexpr std::string_view kCallbackReturn = R"({"errorCode":0,"Error":"","Sucsess":false})";
inline constexpr std::string_view kFriend =
    R"({"userId":"","isOnline":false,"avatar":0,"pending":true,"displayName":"","blocked":false})";
// An empty list is written as [], neither left out nor null.
inline constexpr std::string_view kModelFriend = R"({"userId":"","isOnline":false,"friends":[]})";
inline constexpr std::string_view kModelMessage =
    R"({"title":"","desc":"","userId":"","extraString":"","messageType":0,"avatar":0,"id":"",)"
    R"("sendAsNotify":false})";
inline constexpr std::string_view kLeaderData =
    R"({"userId":"","internalId":-1,"displayName":"","scriptData":"","score":0,"type":0,)"
    R"("returnCount":10})";
inline constexpr std::string_view kExtradataLeader = R"({"avatar":0})";
// Here the key is "displayname" in lower case, unlike "displayName" in the user records. Keys are
// case-sensitive, so the two are not interchangeable.
inline constexpr std::string_view kModelLeaderboard =
    R"({"rank":0,"displayname":"","userId":"","score":0,"scriptData":""})";
inline constexpr std::string_view kUserRoom =
    R"({"displayName":"","userId":"","avatar":0,"level":0,"conId":0,"peerId":0,"roomId":"",)"
    R"("connected":true})";
// The owner is a nested object, not text, and repeats kUserRoom exactly. A new default there must
// be copied here and into kRoomDataNeed.
inline constexpr std::string_view kModelRoom =
    R"({"roomId":"","owner":{"displayName":"","userId":"","avatar":0,"level":0,"conId":0,)"
    R"("peerId":0,"roomId":"","connected":true},"roomCapacity":2,"minPlayer":2,)"
    R"("publicRoom":true,"users":[],"readyPlayers":[]})";
inline constexpr std::string_view kMatchSetting =
    R"({"playersCount":2,"minPlayer":2,"timePriod":60,"matchId":"","opponentId":"",)"
    R"("gametype":0})";
// The outer key is "matchid" while the nested setting, a copy of kMatchSetting, has "matchId".
inline constexpr std::string_view kMatchPending =
    R"({"matchid":"","displayName":"","userId":"","conId":0,"roomId":"","setting":)"
    R"({"playersCount":2,"minPlayer":2,"timePriod":60,"matchId":"","opponentId":"",)"
    R"("gametype":0}})";
// The key is "minPlayers" here but "minPlayer" in kModelRoom.
inline constexpr std::string_view kRoomDataNeed =
    R"({"owner":{"displayName":"","userId":"","avatar":0,"level":0,"conId":0,"peerId":0,)"
    R"("roomId":"","connected":true},"publicRoom":true,"roomCapacity":2,"minPlayers":2,)"
    R"("connected":true})";
inline constexpr std::string_view kModelGameInfo = R"({"versionCode":1})";
inline constexpr std::string_view kModelStats = R"({"onlineUsers":0})";
// "lastspin" differs in case from "lastSpin" in kModelUsers.
inline constexpr std::string_view kServerClock = R"({"now":0,"lastspin":0})";
inline constexpr std::string_view kServerSettings =
    R"({"serverIP":"127.0.0.1","serverPort":11500,"serverIP_Live":"127.0.0.1",)"
    R"("serverPort_Live":11500,"databaseName":"test","mongoURI":"mongodb://127.0.0.1:27017",)"
    R"("gameVersion":1,"isLive":false})";
inline constexpr std::string_view kCardShuffle = R"({"num1":0,"num2":0})";
// shuffle carries the JSON text of a list of cardShuffle records, so it defaults to an empty
// string and not to [].
inline constexpr std::string_view kInitVals =
    R"({"shuffle":"","current_online":0,"name1":"","name2":"","rnd1":0,"rnd2":0})";
// The single letter between "OpCode" here and "OpCodes" in kPacketRT decides which envelope a
// reader produces.
inline constexpr std::string_view kPacket = R"({"OpCode":0,"Sender":0,"Data":""})";
// The default targetPeerId of -1 addresses every other player; 0 would be a specific value.
inline constexpr std::string_view kPacketRT =
    R"({"OpCodes":0,"Sender":0,"targetPeerId":-1,"Data":"","roomId":"","relible":false})";
inline constexpr std::string_view kItems = R"({"Items":[]})";
inline constexpr std::string_view kModelSettings =
    R"({"avatargheymats":"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20","spinhours":3,)"
    R"("SpinPrizes":"1_2_3_4_5_6_7_8","downloadlink":"","dastCount":1,"leaguename1":"tst",)"
    R"("leaguename2":"test2","leaguename3":"test3","leaguename4":"test4","leaguename5":"تست",)"
    R"("leaguename6":"تست2","leaguevoroodi1":1,"leaguevoroodi2":2,"leaguevoroodi3":0,)"
    R"("leaguevoroodi4":0,"leaguevoroodi5":0,"leaguevoroodi6":0,"leagueprize1":2,)"
    R"("leagueprize2":4,"leagueprize3":0,"leagueprize4":0,"leagueprize5":0,"leagueprize6":0,)"
    R"("leaguedast1":0,"leaguedast2":0,"leaguedast3":0,"leaguedast4":0,"leaguedast5":0,)"
    R"("leaguedast6":0,"videoreward":0,"voroodifriendly":0,"friendlyprize":0,"refralprize":0,)"
    R"("isrobotEnabled":0,"cardgheymats":"1,2,3,4,5,6,7,8,9,10,11,12,13,14",)"
    R"("cardgheymatsfront":"1,2,3","minVer":0,"RewardAd":"","InterAd":"","BannerAd":"",)"
    R"("PLACEMENT_ID":"","rewardedPlacement":"","bannerPlacement":"","APP_ID":"",)"
    R"("intercount":0,"isadmob":0,"privacy":"test privacy","freez":0,"videoCount":4,)"
    R"("SERVER_KEY_TOKEN":"","SENDER_ID":"","adminPass":""})";

}  // namespace hokm::protocol::golden
