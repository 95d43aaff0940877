/*
 * Writes a date as month-day-year text, today's being read in the local time zone.
 */
#include "system/today_text.h"

#include <cstdio>
#include <ctime>

namespace sys {

std::string todayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return dateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string dateText(int year, int month, int day) {
  char buffer[32];
  // Zeros fill short numbers: (2024, 3, 7) gives "03-07-2024".
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month, day, year);
  return buffer;
}

}  // namespace sys
