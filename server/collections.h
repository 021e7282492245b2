/*
 * Names the store's collections in one place, so that every query uses the same spelling; changing
 * a string points the server at another collection and does not move the documents already stored.
 */
#pragma once
#include <string_view>

namespace hokm::server::collections {

inline constexpr std::string_view kGameInfo = "gameinfo";
inline constexpr std::string_view kUserAccounts = "UserAccounts";
inline constexpr std::string_view kStats = "Stats";
inline constexpr std::string_view kFriends = "Friends";
inline constexpr std::string_view kMessages = "Messages";
inline constexpr std::string_view kGlobalLeaderboard = "GlobalLeaderboard";
inline constexpr std::string_view kWeeklyLeaderboard = "WeeklyLeaderboard";
inline constexpr std::string_view kMonthyLeaderboard = "MonthyLeaderboard";
inline constexpr std::string_view kSettings = "settings";

}  // namespace hokm::server::collections
