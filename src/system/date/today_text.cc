/*
 * Formats a date in fixed-width fields, taking today's from a single clock reading so that its
 * parts agree at midnight.
 */
#include "system/date/today_text.h"

#include <cstdio>

namespace sys {

std::string todayText(Clock& clock) {
  LocalDate today = clock.now().date;
  return dateText(today.year, today.month, today.day);
}

std::string dateText(int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month, day, year);
  return buffer;
}

}  // namespace sys
