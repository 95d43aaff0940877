// The date as the program writes it: MM-DD-YYYY, 10 bytes.
#pragma once

#include <string>

#include "system/date/clock.h"

namespace sys {

// Today's date by `clock`.
std::string todayText(Clock& clock);

// The date `year`-`month`-`day` as MM-DD-YYYY: 3 January 2001 gives "01-03-2001".
std::string dateText(int year, int month, int day);

}  // namespace sys
