// A local date and time of day, and the host's clock that gives them.
#pragma once

namespace sys {

struct LocalDate {
  int year;
  int month;  // 1 to 12
  int day;    // 1 to 31
};

// A moment in local time.
struct LocalTime {
  LocalDate date;
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 60 (a leap second)
};

// Now, by the host's clock, in local time.
LocalTime hostLocalTime();

// Today, by the host's clock, in local time.
inline LocalDate localDate() { return hostLocalTime().date; }

}  // namespace sys
