#pragma once
// Account records: the stored account, the account as shown to a client, the general argument
// record of requests and the result record of operations.
#include <cstdint>
#include <string>

#include "protocol/schema.h"

namespace hokm::protocol {

// General argument record. Never sent by itself: its JSON text rides in the `scriptData` of
// Model_Users and User_Data. In a signed-in account's User_Data, `extraString` holds the JSON
// text of the settings record (Model_Settings).
struct ScriptData {
  bool CanDuplicateDisplayname = false;
  int32_t extrInt = 0;
  std::string extraString;
  int32_t avatar = 0;
  int32_t level = 0;
  friend bool operator==(const ScriptData&, const ScriptData&) = default;
};
HOKM_RECORD(ScriptData, HOKM_FIELD(CanDuplicateDisplayname), HOKM_FIELD(extrInt),
            HOKM_FIELD(extraString), HOKM_FIELD(avatar), HOKM_FIELD(level));

// An account: the "UserAccounts" document and the record of most client requests (only the
// fields a request names are meaningful in it).
struct Model_Users {
  std::string userId;
  int32_t internalId = -1;  // connection id while signed in, -1 otherwise
  std::string deviceId;
  std::string userName;
  std::string password;  // stored: a hash text; in a request: a plain password
  std::string displayName;
  std::string scriptData;  // JSON text of a ScriptData
  std::string lastLoginDate;
  int32_t blocked = 0;
  int32_t coincount = 10;
  int32_t avatar = 0;
  std::string avatars;
  std::string cards;
  int64_t lastSpin = 0;  // ms since 1970-01-01 UTC, 0 = never
  std::string cardsfront;
  int32_t cardfront = 0;
  int32_t card = 0;
  std::string refferalCode;
  int32_t freecoinCount = 0;
  int64_t lastfreecoin = 0;  // ms since 1970-01-01 UTC, 0 = never
  std::string tokenId;
  friend bool operator==(const Model_Users&, const Model_Users&) = default;
};
HOKM_RECORD(Model_Users, HOKM_FIELD(userId), HOKM_FIELD(internalId), HOKM_FIELD(deviceId),
            HOKM_FIELD(userName), HOKM_FIELD(password), HOKM_FIELD(displayName),
            HOKM_JSON_TEXT(scriptData), HOKM_FIELD(lastLoginDate), HOKM_FIELD(blocked),
            HOKM_FIELD(coincount), HOKM_FIELD(avatar), HOKM_FIELD(avatars), HOKM_FIELD(cards),
            HOKM_FIELD(lastSpin), HOKM_FIELD(cardsfront), HOKM_FIELD(cardfront), HOKM_FIELD(card),
            HOKM_FIELD(refferalCode), HOKM_FIELD(freecoinCount), HOKM_FIELD(lastfreecoin),
            HOKM_FIELD(tokenId));

// An account as the server shows it (replies 4, 7, 10, 13, 15) and the record of the
// match-making requests (29, 59, 60).
struct User_Data {
  std::string userId;
  int32_t internalId = -1;
  std::string userName;
  std::string displayName;
  std::string scriptData;  // JSON text of a ScriptData
  std::string lastLoginDate;
  bool newUser = false;
  bool isOnline = false;
  int32_t blocked = 0;
  int32_t coincount = 0;
  int32_t avatar = 0;
  std::string avatars;
  std::string cards;
  std::string cardsfront;
  int32_t cardfront = 0;
  std::string refferalCode;
  int32_t card = 0;
  int32_t messageCount = 0;
  friend bool operator==(const User_Data&, const User_Data&) = default;
};
HOKM_RECORD(User_Data, HOKM_FIELD(userId), HOKM_FIELD(internalId), HOKM_FIELD(userName),
            HOKM_FIELD(displayName), HOKM_JSON_TEXT(scriptData), HOKM_FIELD(lastLoginDate),
            HOKM_FIELD(newUser), HOKM_FIELD(isOnline), HOKM_FIELD(blocked), HOKM_FIELD(coincount),
            HOKM_FIELD(avatar), HOKM_FIELD(avatars), HOKM_FIELD(cards), HOKM_FIELD(cardsfront),
            HOKM_FIELD(cardfront), HOKM_FIELD(refferalCode), HOKM_FIELD(card),
            HOKM_FIELD(messageCount));

// The result of an operation. In replies 35 and 37 `errorCode` is the coin balance; `Error`
// carries the JSON text of a Match_Setting (reply 30) or of the settings record (reply 62).
struct CallbackReturn {
  int32_t errorCode = 0;
  std::string Error;
  bool Sucsess = false;
  friend bool operator==(const CallbackReturn&, const CallbackReturn&) = default;
};
HOKM_RECORD(CallbackReturn, HOKM_FIELD(errorCode), HOKM_JSON_TEXT(Error), HOKM_FIELD(Sucsess));

}  // namespace hokm::protocol
