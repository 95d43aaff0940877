#include "system/date/today_text.h"

#include <cstdio>

#include "system/date/local_date.h"

namespace sys {

std::string todayText() {
  LocalDate today = localDate();
  return dateText(today.year, today.month, today.day);
}

std::string dateText(int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month, day, year);
  return buffer;
}

}  // namespace sys
