// A made-up board of many files and the state file that a year of its nightly runs leaves, the
// same on every call: for the state file's size and for timing a run over it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "period/count.h"
#include "period/local_time.h"

namespace testing_support {

struct BoardYear {
  // Each file's area, name and count at the last run, in the board's order.
  std::vector<std::string> areas;
  std::vector<std::string> names;
  std::vector<period::Count> counts;
  period::LocalTime lastRun;
  std::string state;  // the state file after the last run
};

// `files` files in areas of 1,000 (names of 8.3 and longer ones, counts spread as on a board),
// run at 03:30 on `runs` nights in a row from 2027-01-01, each asking for the week, with
// `downloadsPerDay` downloads a day between runs, each of a file picked at random. The first
// `runs` nights of a longer year are those of the shorter one.
BoardYear boardYear(std::size_t files, int runs, int downloadsPerDay);

}  // namespace testing_support
