/*
 * Reads the host clock and turns tm's years since 1900 and months from 0 into calendar numbers:
 * 101 and 0 mean January 2001.
 */
#include <ctime>

#include "system/date/local_date.h"

namespace sys {

LocalTime hostLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalTime{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec};
}

}  // namespace sys
