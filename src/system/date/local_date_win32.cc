/*
 * Reads the local time through GetLocalTime, whose year and month need no shifting.
 */
#include <windows.h>

#include "system/date/local_date.h"

namespace sys {

LocalTime hostLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{{now.wYear, now.wMonth, now.wDay}, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace sys
