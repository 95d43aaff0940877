// Counting and thinning: while "file1.dat" holds more than 200 records, each pass raises the
// threshold by one and keeps only the records whose count reaches it; a pass that would keep fewer
// than 30 records (the places of the top list) is not run, so that the ranking gets a full top 30.
#pragma once

#include <optional>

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

// The threshold of the loop's last pass where, with the built-in interpreter, the loop started
// from `start` goes straight to that pass from `forecast` (which then holds every record it
// keeps), never reading "file1.dat" as the scan left it; none where the loop runs no pass, reads
// "file1.dat" back or saturates.
std::optional<float> lastPassOf(const ThinningForecast& forecast, float start = 1);

// The thinning loop of a run, whose threshold starts at 1 (or where a test sets it) and rises by
// one a pass.
class Thinning {
 public:
  Thinning(sys::Services& services, progress::Progress& progress, float threshold = 1)
      : services_(services), progress_(progress), threshold_(threshold) {}

  // One thinning pass, reported: the threshold raised by 1, the records that reach it written to
  // "file2.dat", and "copy file2.dat file1.dat" run. Gives the number of records kept. A
  // threshold that adding 1 no longer changes is a Failure.
  float pass();

  // Counts, and thins while more than 200 records remain and the next pass would keep 30 or
  // more. A copy that leaves "file1.dat" without the records the pass kept is a Failure, so the
  // loop always ends.
  //
  // With the built-in interpreter and the `forecast` the scan made, the loop goes straight to its
  // last pass: the files and the screen end as after every pass, without the passes before it.
  // An external interpreter sees every pass.
  void thin(const ThinningForecast* forecast = nullptr);

  // The threshold of the last pass run (or that failed to run); the one it started from before.
  float threshold() const { return threshold_; }
  // Whether a pass has copied its records over "file1.dat".
  bool ranAPass() const { return ranAPass_; }

 private:
  // The loop's last pass alone, at `threshold`, the one every earlier pass would have led to,
  // when the forecast holds what it keeps.
  void lastPass(float threshold, const ThinningForecast& forecast);
  // The passes from the threshold on, as long as more than 200 records remain and the next pass
  // would keep 30 or more; `count` is what the last counting found.
  void thinWhileNeeded(RecordCount count);

  sys::Services& services_;
  progress::Progress& progress_;
  float threshold_;
  bool ranAPass_ = false;
};

}  // namespace rank
