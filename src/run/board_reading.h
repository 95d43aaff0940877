// The reading of the board's counts in the format that --from names, in two steps: what can be
// checked before the screen is cleared (the pattern files, and that the board's store is there
// and is what it should be), and the reading itself, its records through the run's sink.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "listing/board_readers.h"
#include "listing/exclusions.h"
#include "progress/progress.h"
#include "rank/thinning_forecast.h"
#include "run/run_options.h"
#include "system/services.h"

namespace run {

class BoardReading {
 public:
  // Reads the pattern files of `options` and checks the store at `path` (line 1 of the
  // configuration); a failure here comes before the screen is cleared. The listing is checked
  // only when it is read, as it always was.
  BoardReading(sys::Services& services, const RunOptions& options, const std::string& path);
  ~BoardReading();

  // Reads every file of the board into "file1.dat", reporting the reading and the files found,
  // telling `forecast` of every record and adding to `warnings` what the sysop should know of
  // what was read. Gives the number of records. A board without a file is a Failure.
  float read(sys::Services& services, progress::Progress& progress,
             rank::ThinningForecast* forecast, std::vector<std::string>* warnings);

 private:
  BoardFormat format_;
  std::string path_;
  listing::Exclusions exclusions_;
  std::vector<listing::AreaFile> areas_;             // FILES.BBS
  std::unique_ptr<listing::EnigmaDatabase> enigma_;  // ENiGMA
};

}  // namespace run
