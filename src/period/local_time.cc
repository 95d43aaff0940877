/*
 * Converts a local time to day and minute numbers for arithmetic, and to and from the fixed text
 * of 16 characters, leaving the calendar's rules to std::chrono.
 */
#include "period/local_time.h"

#include <chrono>
#include <cstdio>

namespace period {
namespace {

// The value of the `count` decimal digits at `text`[`at`]; -1 when one is not a digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::chrono::year_month_day dateOf(const LocalTime& time) {
  return std::chrono::year{time.date.year} /
         std::chrono::month{static_cast<unsigned>(time.date.month)} /
         std::chrono::day{static_cast<unsigned>(time.date.day)};
}

}  // namespace

int dayNumber(const LocalTime& time) {
  return std::chrono::sys_days{dateOf(time)}.time_since_epoch().count();
}

long long minuteNumber(const LocalTime& time) {
  // The long long factor widens the product before it is made. 1970-01-02 00:30 gives 1 * 1440 + 0
  // + 30 = 1470.
  return dayNumber(time) * 1440LL + time.hour * 60 + time.minute;
}

std::string timeText(const LocalTime& time) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", time.date.year, time.date.month,
                time.date.day, time.hour, time.minute);
  return buffer;
}

std::optional<LocalTime> readTimeText(std::string_view text) {
  // The length is tested first, so that each index used here and in digitsAt lies within the text.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') {
    return std::nullopt;
  }
  LocalTime time{{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)},
                 digitsAt(text, 11, 2),
                 digitsAt(text, 14, 2),
                 0};
  // A part that is not all digits came back as -1 and fails its range here, before dateOf casts
  // month and day to unsigned.
  if (time.date.year < 0 || time.date.month < 1 || time.date.day < 1 || time.hour < 0 ||
      time.hour > 23 || time.minute < 0 || time.minute > 59 || !dateOf(time).ok()) {
    return std::nullopt;
  }
  return time;
}

}  // namespace period
