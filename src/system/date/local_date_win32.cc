#include <windows.h>

#include "system/date/local_date.h"

namespace sys {

LocalDate localDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace sys
