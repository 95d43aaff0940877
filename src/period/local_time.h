// A run's local date and time to the minute, as the state file dates its snapshots, and the
// calendar arithmetic that periods need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/date/local_date.h"

namespace period {

// The clock's local time; its seconds play no part in a period.
using LocalTime = sys::LocalTime;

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
