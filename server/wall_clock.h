#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace hokm::server {

// The server's calendar clock: whole milliseconds since 1970-01-01 00:00 UTC. Handlers read it
// through this so tests can set the day.
using WallClock = std::function<int64_t()>;
WallClock SystemWallClock();

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CalendarDate&) const = default;
};

// The date of an instant in the server's local time zone.
CalendarDate LocalDate(int64_t unixMs);
// The server's local date and time as text, "2026-12-22 23:05:17": the sign-in stamp.
std::string LocalDateTimeText(int64_t unixMs);

}  // namespace hokm::server
