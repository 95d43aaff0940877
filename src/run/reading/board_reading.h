// The reading of the board's counts in the format that --from names, in two steps: what can be
// checked before the screen is cleared (the pattern files, and that the board's store is there
// and is what it should be), and the reading itself, its records through the run's sink.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/exclusions/exclusions.h"
#include "period/period_tally.h"
#include "progress/progress.h"
#include "rank/ranked_areas.h"
#include "rank/ranking.h"
#include "rank/thinning_forecast.h"
#include "system/services.h"

namespace run {

class BoardReading {
 public:
  // Reads the pattern files `patternFiles`, whose patterns leave out files as `exclusions` do,
  // and checks the store of `format` at `path` (line 1 of the configuration); a failure here
  // comes before the screen is cleared.
  BoardReading(sys::Services& services, const listing::BoardFormat& format,
               listing::Exclusions exclusions, const std::vector<std::string>& patternFiles,
               const std::string& path);
  ~BoardReading();

  // Reads every file of the board into "file1.dat", reporting the reading and the files found,
  // telling `forecast`, `preload` (and `areas`, when not null) of every record and adding to
  // `warnings` what the sysop should know of what was read; where a state is kept, every file of
  // the board goes to `tally` first, which gives the counts the records hold. Gives the number of
  // records. A board without a file is a Failure.
  float read(sys::Services& services, progress::Progress& progress,
             rank::ThinningForecast* forecast, std::vector<std::string>* warnings,
             rank::RankTablePreload* preload = nullptr, rank::RankedAreas* areas = nullptr,
             period::PeriodTally* tally = nullptr);

 private:
  const listing::BoardFormat& format_;
  listing::Exclusions exclusions_;
  std::unique_ptr<listing::BoardStore> store_;
};

}  // namespace run
