// A run's local date and time to the minute, as the state file dates its snapshots, and the
// calendar arithmetic that periods need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace period {

struct LocalTime {
  int year;
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;  // 0 to 59
};

// The number of the day of `time`'s date, counted from 1970-01-01 (negative before), so that
// calendar days between two dates are a difference.
int dayNumber(const LocalTime& time);

// The minute of `time` counted from 1970-01-01 00:00, for comparing two times.
long long minuteNumber(const LocalTime& time);

// `time` as YYYY-MM-DD HH:MM: "2027-01-03 03:30".
std::string timeText(const LocalTime& time);

// The time that `text` gives in the form of timeText; nothing when it is not of that form or
// names a day the calendar does not have (2027-02-30) or a time of day beyond 23:59.
std::optional<LocalTime> readTimeText(std::string_view text);

}  // namespace period
