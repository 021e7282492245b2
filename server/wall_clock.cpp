/*
 * Reads the system clock in whole milliseconds and turns such instants into local dates and text.
 * Both conversions share one helper, so the date and the text of an instant agree on the day.
 */
#include "server/wall_clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace hokm::server {

namespace {

std::tm LocalTime(int64_t unixMs) {
  // Floor division, so instants before 1970 still land on the right second.
  int64_t seconds = unixMs / 1000;
  // Division cuts toward zero: -1500 gives -1 with remainder -500, so this corrects it to -2. An
  // exact -2000 has no remainder and stays at -2.
  if (unixMs % 1000 < 0) --seconds;
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  // Fills the caller's own struct, where plain localtime would share one between threads.
  localtime_r(&time, &local);
  return local;
}

}  // namespace

WallClock SystemWallClock() {
  return [] {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    // Rounded to the nearest millisecond rather than cut.
    return static_cast<int64_t>(std::llround(duration<double, std::milli>(now).count()));
  };
}

CalendarDate LocalDate(int64_t unixMs) {
  const std::tm local = LocalTime(unixMs);
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 become year 2000, month 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string LocalDateTimeText(int64_t unixMs) {
  const std::tm local = LocalTime(unixMs);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace hokm::server
