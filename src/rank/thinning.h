// Counting and thinning: while "file1.dat" holds more than 200 records, each pass raises the
// threshold by one and keeps only the records whose count reaches it; a pass that would keep fewer
// than 30 records (the places of the top list) is not run, so that the ranking gets a full top 30.
#pragma once

#include "progress/progress.h"
#include "rank/thinning_forecast.h"
#include "system/services.h"

namespace rank {

inline constexpr float kThinLimit = 200;
// The fewest records a pass may keep: the places of the top list.
inline constexpr float kFewestKept = 30;

struct RecordCount {
  float records = 0;   // in "file1.dat"
  float reaching = 0;  // of them, those whose count reaches the threshold asked about
};

// The number of records in "file1.dat", and how many of them a pass at `threshold` would keep.
RecordCount countRecords(sys::Services& services, float threshold);

// One thinning pass, reported: `thinThreshold` raised by 1, the records that reach it written to
// "file2.dat", and "copy file2.dat file1.dat" run. Gives the number of
// records kept. A threshold that adding 1 no longer changes is a Failure.
float thinPass(sys::Services& services, progress::Progress& progress, float& thinThreshold);

// Counts, and thins while more than 200 records remain and the next pass would keep 30 or more.
// A copy that leaves "file1.dat" without the records the pass kept is a Failure, so the loop
// always ends.
//
// With the built-in interpreter and the `forecast` the scan made, the loop goes straight to its
// last pass: the files and the screen end as after every pass, without the passes before it.
// An external interpreter sees every pass.
void thinRecords(sys::Services& services, progress::Progress& progress, float& thinThreshold,
                 const ThinningForecast* forecast = nullptr);

}  // namespace rank
