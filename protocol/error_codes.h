#pragma once
// Error codes. The error replies (3, 6, 9, 12) carry the code as decimal text in Data; the
// CallbackReturn replies carry it in `errorCode` together with `Sucsess` false.
#include <cstdint>

namespace hokm::protocol {

// Reply 3 RegisterErr.
enum class RegisterError : int32_t {
  UserNameTaken = 0,
};

// Reply 6 LoginErr: unknown user name or wrong password (deliberately not told apart).
enum class LoginError : int32_t {
  BadCredentials = 0,
};

// Reply 9 Device_LoginErr.
enum class DeviceLoginError : int32_t {
  UnknownReferralCode = 1,
  DeviceAlreadyHasAccount = 2,  // a referral code came from a device that has an account
};

// Reply 12 Change_Dname_Err.
enum class ChangeNameError : int32_t {
  NameTaken = 1,
  UnknownReferralCode = 2,
  OwnReferralCode = 3,
};

// Reply 18 Friend_Request_callback, `errorCode` with `Sucsess` false.
enum class FriendRequestError : int32_t {
  AlreadyInList = 1,  // pending or not
};

// Reply 30 Match_Making_callback, `errorCode` with `Sucsess` false: the requester had a search
// waiting and has been taken out of that search's room.
enum class MatchMakingError : int32_t {
  AlreadySearching = 0,
};

}  // namespace hokm::protocol
