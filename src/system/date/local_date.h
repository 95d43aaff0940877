// Today's date from the system clock, in local time.
#pragma once

namespace sys {

struct LocalDate {
  int year;
  int month;  // 1 to 12
  int day;    // 1 to 31
};

LocalDate localDate();

}  // namespace sys
