// The top as JSON for the board's web site and scripts: the heading, the date (YYYY-MM-DD), the
// period in days (null for all-time counts), the number of files read, and the ranked places,
// each with its place, name, count (a number) and area (null where the board has no areas).
#pragma once

#include <string>

#include "rank/top_values.h"

namespace bulletin {

// The JSON text of `values`, in UTF-8, two blanks of indentation a level, ending with a line end:
// {"heading": ..., "date": "2027-01-03", "period_days": 7, "files": 1410,
//  "top": [{"place": 1, "name": "ROCKET.ZIP", "count": 1234, "area": "games"}, ...]}
// Only ranked places are listed. Names are converted from code page 437, their control bytes as
// blanks; the heading is converted as written.
std::string jsonTop(const rank::TopValues& values);

}  // namespace bulletin
